// Watches whether a program holds the folder so that it cannot be deleted: an open asking for
// delete access fails while any handle to it does not share deletion. Prints "held" or "free"
// each time that changes, looking every 10 ms, for the seconds given.
// Usage: folder_hold <folder> <seconds>
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const ULONGLONG end = GetTickCount64() + 1000ull * static_cast<ULONGLONG>(_wtoi(argv[2]));
  int last = -1;
  while (GetTickCount64() < end) {
    HANDLE folder = CreateFileW(argv[1], DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const int held = folder == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
    if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
    if (held != last) {
      std::printf("%s\n", held ? "held" : "free");
      std::fflush(stdout);
      last = held;
    }
    Sleep(10);
  }
  return 0;
}
