// The target folder held for one installation: looked at before anything is changed in it, made
// the administrators' while the installer writes and runs what lies there, and given back the
// security it inherits from its disk when the installation ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "install/folder_safety.h"
#include "install/operating_system.h"
#include "install/payload_placement.h"

namespace install {

// How long the launcher's command interpreter is waited for before the folder is given back.
inline constexpr std::uint64_t kLauncherReadMs = 5'000;

class FolderTakeover {
 public:
  // Makes the folder, as MakeDirectory makes it (the administrators'), unless it is there
  // already; true when it is there afterwards. A folder made here is given back even when the
  // installation stops before Look has looked at it.
  bool Make(OperatingSystem& os, const std::string& target);
  // Holds the folder and looks at it and at everything below it, changing nothing; throws the
  // message saying why the extraction may not go there.
  void Look(OperatingSystem& os, const std::string& target, const std::string& extracted);
  // Makes the folder and everything below it the administrators', each folder before what lies
  // in it is listed, so that nothing can appear below a folder after it was judged; judges it
  // all again as Look does, and throws when it is refused or cannot be protected. The files of
  // `replaced` (full paths) keep their security: they are set aside before anything runs, and a
  // failed installation puts them back as they were. On a volume without ACLs only the look is
  // made again.
  void Protect(OperatingSystem& os, const std::vector<std::string>& replaced);
  // Whether the folder's volume keeps ACLs: where it does not, only held files are safe.
  bool KeepsAccessControl() const { return keeps_access_control_; }
  // The files below `below`, as Protect last saw them, that could run as code and that are not
  // among `kept` (full paths).
  std::vector<std::string> StrayCode(const std::vector<std::string>& kept,
                                     const std::string& below) const {
    return install::StrayCode(tree_, kept, below);
  }
  // Keeps the process that reads the launcher script, so that the folder is given back only once
  // it has ended.
  void KeepUntilRead(std::unique_ptr<Process> launcher);
  // Waits for the launcher's process to end, a few seconds at most: a line added to the launcher
  // while the command interpreter still reads it would run as administrator.
  void AwaitLauncher(OperatingSystem& os);
  // Gives a folder that Protect protected its inherited security back; throws when that fails.
  // Called once the launcher has been awaited.
  void GiveBack(OperatingSystem& os);

 private:
  std::string target_;
  std::string extracted_;
  std::string made_;       // the folder Make made, until Look has looked at it
  std::string protected_;  // the folder Protect protected; empty for none
  bool keeps_access_control_ = true;
  std::unique_ptr<Process> launcher_;
  std::unique_ptr<FolderHold> hold_;  // from the first look until given back
  std::vector<TreeEntry> tree_;       // as last seen

  // Walks the tree top-down, judging each folder's entries as they are listed; with `protect`,
  // each entry is made the administrators' before it is listed or walked into.
  void Walk(OperatingSystem& os, bool protect, const std::vector<std::string>& replaced = {});
};

}  // namespace install
