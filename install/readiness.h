// Whether the disk can take the installation now, found out before anything is written: an
// installation refused here leaves the disk, an earlier installation included, as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "install/operating_system.h"
#include "install/payload_placement.h"

namespace install {

// Throws a failure naming the files of an earlier installation that another program holds (the
// installed application still running, say), which the archive program would skip, leaving old
// and new files mixed.
void RefuseFilesInUse(const PayloadPlacement& payload, OperatingSystem& os);

// Throws a failure when the disk has less room than the temporary files (`written`, their sizes)
// and the extraction need together. Goes on when the system cannot say how much room there is.
void RequireRoom(const PayloadPlacement& payload, const std::vector<std::uint64_t>& written,
                 const std::string& disk_root, OperatingSystem& os);

}  // namespace install
