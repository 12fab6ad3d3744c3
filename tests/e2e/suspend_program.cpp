// Suspends every thread of every process that runs the named program ("7z.exe"), as a program
// that hangs would stand still: the system still sees it running, and can end it. Prints how
// many threads it suspended; exit code 1 when there were none.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 1;
  std::vector<DWORD> processes;
  PROCESSENTRY32W process{};
  process.dwSize = sizeof process;
  for (BOOL more = Process32FirstW(snapshot, &process); more;
       more = Process32NextW(snapshot, &process))
    if (lstrcmpiW(process.szExeFile, argv[1]) == 0) processes.push_back(process.th32ProcessID);
  int suspended = 0;
  THREADENTRY32 thread{};
  thread.dwSize = sizeof thread;
  for (BOOL more = Thread32First(snapshot, &thread); more; more = Thread32Next(snapshot, &thread)) {
    bool wanted = false;
    for (DWORD id : processes) wanted = wanted || id == thread.th32OwnerProcessID;
    if (!wanted) continue;
    HANDLE handle = OpenThread(THREAD_SUSPEND_RESUME, FALSE, thread.th32ThreadID);
    if (handle && SuspendThread(handle) != static_cast<DWORD>(-1)) ++suspended;
    if (handle) CloseHandle(handle);
  }
  CloseHandle(snapshot);
  std::printf("%d\n", suspended);
  return suspended ? 0 : 1;
}
