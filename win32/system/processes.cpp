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

namespace {

// How long the programs of a job are given to end once it has been told to end them.
constexpr DWORD kEndingMs = 5'000;

// A job that ends every program in it when its last handle is closed; null when the system has
// none to give.
HANDLE KillingJob() {
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

std::wstring CommandInterpreter() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    ThrowSystemError("找不到系统的命令解释程序", GetLastError());
  return std::wstring(folder, length) + L"\\cmd.exe";
}

}  // namespace

ContainedProcess::~ContainedProcess() {
  if (!job_) {
    if (Running()) {
      TerminateProcess(handle(), 1);
      WaitForSingleObject(handle(), kEndingMs);
    }
    return;
  }
  if (JobEmpty()) return;
  TerminateJobObject(job_.get(), 1);
  // The programs end asynchronously: nothing is put back while one may still write.
  const ULONGLONG end = GetTickCount64() + kEndingMs;
  while (!JobEmpty() && GetTickCount64() < end) Sleep(10);
}

bool ContainedProcess::JobEmpty() const {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  if (!QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation, &accounting,
                                 sizeof accounting, nullptr))
    return !Running();
  return accounting.ActiveProcesses == 0;
}

// The command interpreter's status, once every program it started has ended too.
std::optional<std::uint32_t> ContainedProcess::ExitStatus() {
  std::optional<std::uint32_t> status = StartedProcess::ExitStatus();
  if (status && job_ && !JobEmpty()) return std::nullopt;
  return status;
}

// Started suspended, so that the job holds it before it can start anything; outside any job
// the installer itself is in, where that job allows it (Windows 7 has no nested jobs).
std::unique_ptr<ContainedProcess> StartScriptContained(const std::string& script,
                                                       const std::string& working_folder) {
  const std::wstring program = CommandInterpreter();
  // /d: no AutoRun command from the registry runs before the script.
  std::wstring command = L"\"" + program + L"\" /d /c \"" + Wide(script) + L"\"";
  const std::wstring folder = Wide(working_folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started{};
  DWORD flags = CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_BREAKAWAY_FROM_JOB;
  BOOL created = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, flags,
                                nullptr, folder.c_str(), &startup, &started);
  if (!created && GetLastError() == ERROR_ACCESS_DENIED) {
    flags &= ~CREATE_BREAKAWAY_FROM_JOB;
    created = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, flags,
                             nullptr, folder.c_str(), &startup, &started);
  }
  if (!created) ThrowSystemError("无法启动 ", script, "", GetLastError());
  const KernelObject thread(started.hThread);
  KernelObject job(KillingJob());
  if (job && !AssignProcessToJobObject(job.get(), started.hProcess)) job.reset();
  auto process = std::make_unique<ContainedProcess>(started.hProcess, job.release());
  ResumeThread(thread.get());
  return process;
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
