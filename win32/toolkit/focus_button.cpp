#include "win32/toolkit/focus_button.h"

#include <commctrl.h>

#include "win32/toolkit/paint.h"

namespace win32 {

FocusButton::FocusButton(const ui::ControlDescription& description, ControlHost& panel, int id,
                         const ui::ButtonStyle& style)
    : Windowed(description, panel), style_(style) {
  PrepareFonts(style_, panel.context().fonts);
  CreateWindowOf(L"BUTTON", BS_OWNERDRAW, 0, description.height, id);
  SetCaption(description.caption);
}

void FocusButton::Command(WORD code) {
  if (code == BN_CLICKED) Click();
}

bool FocusButton::DrawItem(const DRAWITEMSTRUCT& item) {
  Look look = Look::Normal;
  if (item.itemState & ODS_DISABLED)
    look = Look::Disabled;
  else if (item.itemState & ODS_SELECTED)
    look = Look::Pressed;
  else if (hover_)
    look = Look::Hover;
  // Painted in the panel's back buffer over what lies below, then copied in one go.
  HDC canvas = panel_.Render();
  RECT area = bounds();
  PaintButton(canvas, area, style_, look, Caption(), panel_.context().fonts);
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    InflateRect(&area, -3, -3);
    DrawFocusRect(canvas, &area);
  }
  BitBlt(item.hDC, 0, 0, description_.width, description_.height, canvas, description_.left,
         description_.top, SRCCOPY);
  return true;
}

LRESULT FocusButton::Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!hover_) {
        hover_ = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
        InvalidateRect(window, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      hover_ = false;
      InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_SHOWWINDOW:
      if (!wparam) hover_ = false;
      break;
    case WM_ERASEBKGND:
      return 1;  // WM_DRAWITEM paints every pixel
    case WM_LBUTTONDBLCLK:
      // A quick second press is another click, not a double-click notification.
      message = WM_LBUTTONDOWN;
      break;
    case WM_GETDLGCODE: {
      // Enter clicks the focused button, rather than going to the window as a dialog key.
      LRESULT code = DefSubclassProc(window, message, wparam, lparam);
      const MSG* key = reinterpret_cast<const MSG*>(lparam);
      if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN:
      if (wparam == VK_RETURN) {
        Click();
        return 0;
      }
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace win32
