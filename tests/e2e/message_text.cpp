// Reads the text of each message box the installer shows from the box itself, so that a case
// can check a whole message: Wine's trace of message boxes cuts long texts short.
// Usage: message_text. Prints, for each box, its text in UTF-8 and the screen rectangle of the
// control that shows it ("x y width height"), each followed by a NUL byte.
// Exit code 0: at least one box; 2: none.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// A message box is a dialog of the system's dialog class with the installer's caption.
BOOL CALLBACK CollectBox(HWND window, LPARAM boxes) {
  wchar_t name[64] = L"", caption[64] = L"";
  GetClassNameW(window, name, 64);
  GetWindowTextW(window, caption, 64);
  if (IsWindowVisible(window) && !std::wcscmp(name, L"#32770") &&
      !std::wcscmp(caption, L"安装向导")) {
    reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
  }
  return TRUE;
}

struct Shown {
  std::wstring text;
  RECT place{};
};

// The box's text is its longest static control; the one that holds the icon has none. The text
// is asked for by message, which the system carries across processes.
BOOL CALLBACK LongestStatic(HWND control, LPARAM longest) {
  wchar_t name[16] = L"";
  GetClassNameW(control, name, 16);
  if (_wcsicmp(name, L"Static")) return TRUE;
  std::wstring text(32768, L'\0');
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                           SMTO_ABORTIFHUNG, 5000, &length)) {
    return TRUE;
  }
  text.resize(length);
  auto& best = *reinterpret_cast<Shown*>(longest);
  if (text.size() > best.text.size()) {
    best.text = text;
    GetWindowRect(control, &best.place);
  }
  return TRUE;
}

}  // namespace

int wmain() {
  std::vector<HWND> boxes;
  EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&boxes));
  _setmode(_fileno(stdout), _O_BINARY);
  for (HWND box : boxes) {
    Shown shown;
    EnumChildWindows(box, LongestStatic, reinterpret_cast<LPARAM>(&shown));
    const std::wstring& text = shown.text;
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    const RECT& r = shown.place;
    std::printf("%c%ld %ld %ld %ld%c", 0, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
  }
  return boxes.empty() ? 2 : 0;
}
