// What the installer waits on: a program it started, and changes below a folder.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "install/operating_system.h"
#include "win32/system/handle.h"

namespace win32 {

class StartedProcess : public install::Process {
 public:
  explicit StartedProcess(HANDLE process) : process_(process) {}
  std::optional<std::uint32_t> ExitStatus() override;
  bool Running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }
  HANDLE handle() const { return process_.get(); }

 private:
  KernelObject process_;
};

// A command interpreter started in a job object with every program it starts: it has ended once
// they all have, and destroying it ends them all and waits until they have.
class ContainedProcess : public StartedProcess {
 public:
  ContainedProcess(HANDLE process, HANDLE job) : StartedProcess(process), job_(job) {}
  ~ContainedProcess() override;
  std::optional<std::uint32_t> ExitStatus() override;

 private:
  bool JobEmpty() const;
  KernelObject job_;  // null where the system would not hold the programs together
};

class FolderChanges : public install::FolderWatch {
 public:
  explicit FolderChanges(HANDLE notification) : notification_(notification) {}
  HANDLE handle() const { return notification_.get(); }
  // Asks for the next change once this one has been seen.
  void Rearm() { FindNextChangeNotification(notification_.get()); }

 private:
  ChangeNotification notification_;
};

// Opens the file through the shell, hidden, in the working folder, keeping the process where the
// shell hands one over when `keep`; throws when the shell says nothing could be started.
std::unique_ptr<StartedProcess> StartThroughShell(const std::string& path,
                                                  const std::string& working_folder, bool keep);
// Runs the script in the system's command interpreter, hidden, in the working folder, held in a
// job object that ends every program it starts when closed; throws when nothing could start.
std::unique_ptr<ContainedProcess> StartScriptContained(const std::string& script,
                                                       const std::string& working_folder);
std::unique_ptr<FolderChanges> WatchChanges(const std::string& folder);

// Waits on the message queue together with the process, while it runs, and the watch.
void WaitForAny(DWORD milliseconds, StartedProcess* process, FolderChanges* watch);

}  // namespace win32
