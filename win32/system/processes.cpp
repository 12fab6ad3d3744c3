#include "win32/system/processes.h"

#include <shellapi.h>

#include "win32/system/system_error.h"
#include "win32/system/text.h"

namespace win32 {

std::optional<std::uint32_t> StartedProcess::ExitStatus() {
  if (Running()) return std::nullopt;
  DWORD status = 0;
  if (!GetExitCodeProcess(process_.get(), &status)) return std::nullopt;
  return status;
}

std::unique_ptr<StartedProcess> StartThroughShell(const std::string& path,
                                                  const std::string& working_folder, bool keep) {
  const std::wstring file = Wide(path);
  const std::wstring folder = Wide(working_folder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = (keep ? SEE_MASK_NOCLOSEPROCESS : 0) | SEE_MASK_FLAG_NO_UI;
  info.lpFile = file.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info)) ThrowSystemError("无法启动 ", path, "", GetLastError());
  if (!info.hProcess) return nullptr;
  return std::make_unique<StartedProcess>(info.hProcess);
}

std::unique_ptr<FolderChanges> WatchChanges(const std::string& folder) {
  const HANDLE notification = FindFirstChangeNotificationW(
      Wide(folder).c_str(), TRUE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE);
  if (notification == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<FolderChanges>(notification);
}

void WaitForAny(DWORD milliseconds, StartedProcess* process, FolderChanges* watch) {
  HANDLE handles[2];
  DWORD count = 0;
  // An ended process stays signalled: waiting on it would end every wait at once.
  if (process && process->Running()) handles[count++] = process->handle();
  const DWORD watched = count;
  if (watch) handles[count++] = watch->handle();
  const DWORD woken = MsgWaitForMultipleObjectsEx(count, count ? handles : nullptr, milliseconds,
                                                  QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (watch && woken == WAIT_OBJECT_0 + watched) watch->Rearm();
}

}  // namespace win32
