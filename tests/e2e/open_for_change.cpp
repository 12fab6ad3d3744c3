// Tries to open files for change as any other program of the user could: for writing, then
// separately for deletion, itself sharing every access, so that only a handle that someone else
// holds without sharing that access refuses it. A handle it gets is closed at once.
// Usage: open_for_change <file>...
// Prints one line per file and access: "write|delete refused|opened <error code> <file>", the
// file in UTF-8 and the code 0 where the file opened.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// An open file, closed when it goes out of scope.
class OpenFile {
 public:
  explicit OpenFile(HANDLE handle) : handle_(handle) {}
  ~OpenFile() {
    if (opened()) CloseHandle(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The system's error code for the open, 0 when the file opened.
DWORD TryOpen(const wchar_t* path, DWORD access) {
  const HANDLE handle =
      CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const DWORD code = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  const OpenFile file(handle);
  return code;
}

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  constexpr struct {
    const char* name;
    DWORD access;
  } kAccesses[] = {{"write", GENERIC_WRITE}, {"delete", DELETE}};
  for (int i = 1; i < argc; ++i) {
    const std::string name = Utf8(argv[i]);
    for (const auto& access : kAccesses) {
      const DWORD code = TryOpen(argv[i], access.access);
      std::printf("%s %s %lu %s\n", access.name, code ? "refused" : "opened", code, name.c_str());
    }
  }
  std::fflush(stdout);
  return 0;
}
