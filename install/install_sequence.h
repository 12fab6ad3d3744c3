// The installation itself, run on the UI thread when Install is pressed.
//
// install/ holds the installation: the stored payload and where it goes, the generated scripts,
// the cleanup list, the install disk, the target folder's safety, the check of the extracted
// files and this sequence. It is the bottom layer and includes nothing of ui/, app/ or a
// platform layer: it reaches the window through InstallWindow (install_window.h) and the system
// through OperatingSystem (operating_system.h), which those layers implement.
#pragma once

#include <cstdint>

#include "install/cleanup_list.h"
#include "install/folder_takeover.h"
#include "install/install_window.h"
#include "install/operating_system.h"

namespace install {

// The fixed waits: after the extracted folder appears, and after the setup program appears.
inline constexpr std::uint64_t kAfterFolderMs = 10'000;
inline constexpr std::uint64_t kAfterSetupProgramMs = 60'000;

// Refuses a disk that cannot take the installation now (files in use, too little room) before
// writing anything; writes the payload and the archive program into the target folder, runs the
// extraction, waits for it, checks every extracted file against the payload's catalogue, starts
// the installed application and deletes the temporary files. Whatever happens, the temporary files
// are deleted, Close is enabled and the cursor restored before any error is shown. The target
// folder is held in `folder`: given back when the installation stops, kept after a complete one
// until the caller gives it back as the installer ends. The temporary files are listed in
// `cleanup`, so that the caller can still delete them if the program must end half-way.
void InstallSystem(InstallWindow& window, OperatingSystem& os, FolderTakeover& folder,
                   CleanupList& cleanup);

}  // namespace install
