// Reads the installer's window as a screen reader does, from another process (Microsoft Active
// Accessibility): the window's client object, then each of its parts.
// Usage: accessible_tree. Prints one line per part in UTF-8: its role, its name in quotes, its
// value after "=" where it has one (the memo's by its length), its states and its place on the
// screen. Exit code 0: read; 2: no window; 3: the window gave no object.
#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

#include "tests/win32/accessible_children.h"

namespace {

std::string Utf8(const wchar_t* text, int length) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::string Take(BSTR text) {
  std::string utf8 = text ? Utf8(text, static_cast<int>(SysStringLen(text))) : std::string();
  SysFreeString(text);
  return utf8;
}

// The role as the system names it in English, one word.
std::string RoleName(long role) {
  switch (role) {
    case ROLE_SYSTEM_CLIENT:
      return "client";
    case ROLE_SYSTEM_PUSHBUTTON:
      return "pushbutton";
    case ROLE_SYSTEM_STATICTEXT:
      return "statictext";
    case ROLE_SYSTEM_COMBOBOX:
      return "combobox";
    case ROLE_SYSTEM_TEXT:
      return "text";
    case ROLE_SYSTEM_PROGRESSBAR:
      return "progressbar";
  }
  return "role" + std::to_string(role);
}

std::string Line(IAccessible& object) {
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role{}, state{};
  BSTR name = nullptr, value = nullptr, action = nullptr;
  object.get_accRole(self, &role);
  object.get_accState(self, &state);
  object.get_accName(self, &name);
  object.get_accValue(self, &value);
  object.get_accDefaultAction(self, &action);
  std::string line = RoleName(role.vt == VT_I4 ? role.lVal : -1) + " \"" + Take(name) + "\"";
  std::string shown = Take(value);
  if (shown.size() > 200) shown = "(" + std::to_string(shown.size()) + " bytes)";
  if (!shown.empty()) line += " =" + shown;
  const long flags = state.vt == VT_I4 ? state.lVal : 0;
  const std::pair<long, const char*> kStates[] = {{STATE_SYSTEM_INVISIBLE, "invisible"},
                                                  {STATE_SYSTEM_UNAVAILABLE, "unavailable"},
                                                  {STATE_SYSTEM_FOCUSABLE, "focusable"},
                                                  {STATE_SYSTEM_FOCUSED, "focused"},
                                                  {STATE_SYSTEM_READONLY, "readonly"}};
  for (const auto& [flag, word] : kStates)
    if (flags & flag) line += std::string(" ") + word;
  const std::string verb = Take(action);
  if (!verb.empty()) line += " action:" + verb;
  long left = 0, top = 0, width = 0, height = 0;
  if (object.accLocation(&left, &top, &width, &height, self) == S_OK)
    line += " at " + std::to_string(left) + "," + std::to_string(top) + " " +
            std::to_string(width) + "x" + std::to_string(height);
  return line;
}

}  // namespace

int wmain() {
  HWND window = FindWindowW(nullptr, L"安装向导");
  if (!window) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IAccessible* client = nullptr;
  if (AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&client)) != S_OK ||
      !client)
    return 3;
  _setmode(_fileno(stdout), _O_BINARY);
  std::string out = Line(*client) + "\n";
  for (const std::string& line : tests::DescribeChildren(*client, Line)) out += "  " + line + "\n";
  client->Release();
  std::fwrite(out.data(), 1, out.size(), stdout);
  CoUninitialize();
  return 0;
}
