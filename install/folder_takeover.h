// The target folder held for one installation: looked at before anything is written into it,
// made the administrators' while the installer writes and runs what lies there, and given back
// the security it inherits from its disk when the installation ends.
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
  // installation stops before TakeOver has looked at it.
  bool Make(OperatingSystem& os, const std::string& target);
  // Protects the folder when it is safe to use; otherwise throws the message saying why it is
  // refused. Throws too when the folder cannot be protected.
  void TakeOver(OperatingSystem& os, const std::string& target, const std::string& extracted);
  // Looks at everything below the folder TakeOver accepted, as TakeOver does at the folder, and
  // throws the message saying why the extraction may not go there.
  void CheckTree(OperatingSystem& os, const std::string& target, const PayloadPlacement& payload);
  // Makes what CheckTree saw the administrators', just before anything is written, and looks
  // again, as CheckTree does. Throws when the security cannot be set.
  void ProtectTree(OperatingSystem& os, const std::string& target);
  // Keeps the process that reads the launcher script, so that the folder is given back only once
  // it has ended.
  void KeepUntilRead(std::unique_ptr<Process> launcher);
  // Gives a folder that TakeOver protected its inherited security back, once the launcher's
  // process has ended or a few seconds have passed; throws when that fails.
  void GiveBack(OperatingSystem& os);

 private:
  std::string made_;       // the folder Make made, until TakeOver has looked at it
  std::string protected_;  // the folder TakeOver protected; empty for none
  bool keeps_access_control_ = true;
  std::unique_ptr<Process> launcher_;
  std::unique_ptr<FolderHold> hold_;  // from the first look until given back
  std::vector<std::string> payload_paths_;
  std::vector<TreeEntry> tree_;  // as last seen

  void JudgeTreeBelow(OperatingSystem& os, const std::string& target);
};

}  // namespace install
