// Start-up and shutdown of the installer, the same on every toolkit.
//
// app/ is the top of the portable layers: it creates the window of ui/ and runs the toolkit's
// event loop. It may include ui/ and install/; only a platform layer (win32/) includes app/.
#pragma once

#include "app/single_copy.h"
#include "install/operating_system.h"
#include "ui/toolkit.h"

namespace app {

// Claims the machine for this copy, initialises the toolkit with the icon MAINICON, creates
// the one main window Main of class TMain, runs the event loop until Close or the close box
// ends it, and returns the process's exit code, 0. When another copy runs, its window is
// brought to the front (or, not found, the user told) and the exit code is 0 at once. A failure
// to create the window is shown to the user and ends with 1.
int RunInstaller(ui::Toolkit& toolkit, install::OperatingSystem& os, SingleCopy& copy);

}  // namespace app
