#include "win32/toolkit/cursor.h"

namespace win32 {

bool ShowChosenCursor(ui::Cursor chosen) {
  if (chosen != ui::Cursor::HourGlass) return false;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return true;
}

void RefreshCursor(ui::Cursor chosen) {
  POINT at{};
  if (!GetCursorPos(&at)) return;
  HWND under = WindowFromPoint(at);
  if (under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
    // The window under the pointer is ours: let it choose as if the pointer had moved.
    LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(LOWORD(hit), WM_MOUSEMOVE));
  } else {
    ShowChosenCursor(chosen);
  }
}

}  // namespace win32
