/*
 * Moves the keyboard focus among a window's tab stops, as a dialog box would.
 */
#include "win32/toolkit/focus.h"

namespace win32 {

void MoveFocus(HWND window, WPARAM wparam, LPARAM lparam) {
  HWND root = GetAncestor(window, GA_ROOT);
  // A nonzero low word means wparam is the control itself; otherwise a nonzero wparam means the
  // previous tab stop.
  HWND target = LOWORD(lparam) ? reinterpret_cast<HWND>(wparam)
                               : GetNextDlgTabItem(root, GetFocus(), wparam != 0);
  if (target) SetFocus(target);
}

void FocusFirstControl(HWND window) {
  HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
  SetFocus(first ? first : window);
}

}  // namespace win32
