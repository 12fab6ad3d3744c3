// The screen cursor the application chose, over every one of its windows.
#pragma once

#include <windows.h>

#include "ui/toolkit.h"

namespace win32 {

// WM_SETCURSOR: while the hourglass is chosen, shows it and returns true (the message is
// answered); false for the default, when each window shows its own (an edit field its I-beam).
bool ShowChosenCursor(ui::Cursor chosen);
// Shows the chosen cursor at once, without waiting for the pointer to move.
void RefreshCursor(ui::Cursor chosen);

}  // namespace win32
