// The install disk: chosen in the box, or the default, the first present of D: to G:, or C:.
#pragma once

#include <string>

#include "install/operating_system.h"

namespace install {

// The first present disk of "d:\" to "g:\", else "c:\", which itself is never tested.
std::string GetDefaultDisk(OperatingSystem& os);
// The default disk is always probed; a non-empty box text, trimmed of characters of code 32 or
// less, wins.
std::string ResolveDiskRoot(OperatingSystem& os, const std::string& box_text);
// Exactly one ASCII letter, a colon and a backslash. The root is composed into command scripts,
// so nothing else may pass.
bool IsValidDiskRoot(const std::string& disk_root);

}  // namespace install
