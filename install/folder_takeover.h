// The target folder held for one installation: looked at before anything is written into it,
// made the administrators' while the installer writes and runs what lies there, and given back
// the security it inherits from its disk when the installation ends.
#pragma once

#include <string>

#include "install/folder_safety.h"
#include "install/operating_system.h"
#include "install/payload_placement.h"

namespace install {

class FolderTakeover {
 public:
  // Protects the folder when it is safe to use and returns nothing (an empty text); otherwise
  // returns the message saying why it is refused. Throws when the folder cannot be protected.
  std::string TakeOver(OperatingSystem& os, const std::string& target,
                       const std::string& extracted);
  // Looks at everything below the folder TakeOver accepted, as TakeOver does at the folder:
  // returns nothing when the extraction may go there, otherwise the message saying why not.
  std::string CheckTree(OperatingSystem& os, const std::string& target,
                        const PayloadPlacement& payload);
  // Gives a folder that TakeOver protected its inherited security back; throws when that fails.
  void GiveBack(OperatingSystem& os);

 private:
  std::string protected_;  // the folder TakeOver protected; empty for none
  bool keeps_access_control_ = true;
};

}  // namespace install
