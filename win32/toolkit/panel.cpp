#include "win32/toolkit/panel.h"

#include <windowsx.h>

#include <algorithm>

#include "win32/fail.h"
#include "win32/toolkit/cursor.h"
#include "win32/toolkit/focus.h"
#include "win32/toolkit/gdi.h"

namespace win32 {

Panel::Canvas::Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
  if (!dc_) Fail("无法创建绘图设备");
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_) {
    DeleteDC(dc_);
    Fail("无法创建面板的画布");
  }
  pixels_ = static_cast<std::uint32_t*>(bits);
  SelectObject(dc_, bitmap_);
}

Panel::Canvas::~Canvas() {
  // The DC first: a bitmap still selected into one cannot be deleted.
  DeleteDC(dc_);
  DeleteObject(bitmap_);
}

Panel::Panel(const ui::ControlDescription& description, const ui::PanelStyle& style,
             WindowContext& context, HWND parent, int id, const wchar_t* window_class)
    : description_(description),
      context_(context),
      caption_(description.caption),
      width_(std::max(description.width, 1)),
      height_(std::max(description.height, 1)),
      background_(width_, height_),
      canvas_(width_, height_) {
  RenderPanelBackground(background_.pixels(), width_, height_, style);
  const DWORD style_bits = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                           (description.visible ? WS_VISIBLE : 0) |
                           (description.enabled ? 0 : WS_DISABLED);
  // A control parent: tabbing from the window goes on into the panel's controls.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, window_class, L"", style_bits, description.left,
                            description.top, width_, height_, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), static_cast<MessageTarget*>(this));
  if (!window_) Fail("无法创建面板 ", description.name);
}

void Panel::ArrangeTabOrder() {
  // A handful of controls: each round takes the least rank after the one placed before it, and
  // places it next. The rank is the tab order, then the creation order, in one number.
  long long placed = -1;
  HWND after = HWND_TOP;
  for (;;) {
    const Control* next = nullptr;
    long long least = 0;
    long long index = 0;
    for (const Control* control = first_; control; control = control->next()) {
      if (!control->hwnd()) continue;
      const int given = control->description().tab_order;
      const long long rank = ((given >= 0 ? given : index) << 32) | index;
      ++index;
      if (rank > placed && (!next || rank < least)) {
        next = control;
        least = rank;
      }
    }
    if (!next) return;
    SetWindowPos(next->hwnd(), after, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    after = next->hwnd();
    placed = least;
  }
}

void Panel::Changed(const Control& control) {
  Invalidate(&control);
  if (pressed_ == &control && (!control.Visible() || !control.Enabled())) {
    pressed_ = nullptr;
    ReleaseCapture();
    tracking_ = false;
  }
  // The control under the pointer now, as if the pointer had moved.
  if (pressed_ || !window_) return;
  POINT at{};
  const Control* hit = nullptr;
  if (GetCursorPos(&at) && WindowFromPoint(at) == window_) {
    ScreenToClient(window_, &at);
    hit = DrawnAt(at.x, at.y);
  }
  SetHover(hit);
}

HDC Panel::Render() {
  HDC canvas = canvas_.dc();
  BitBlt(canvas, 0, 0, width_, height_, background_.dc(), 0, 0, SRCCOPY);
  if (!caption_.empty())
    DrawTextLine(canvas, {0, 0, width_, height_}, caption_, context_.fonts.window(),
                 ToColorRef(context_.description.font.color),
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  for (const Control* control = first_; control; control = control->next()) {
    if (control->hwnd() || !control->Visible()) continue;
    Look look = Look::Normal;
    if (!control->Enabled())
      look = Look::Disabled;
    else if (pressed_ == control)
      look = pressed_inside_ ? Look::Pressed : Look::Normal;
    else if (!pressed_ && hover_ == control)
      look = Look::Hover;
    control->Paint(canvas, look);
  }
  return canvas;
}

LRESULT Panel::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const int x = GET_X_LPARAM(lparam);
  const int y = GET_Y_LPARAM(lparam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PaintSession paint(window);
      if (paint.dc()) {
        HDC canvas = Render();
        const RECT& area = paint.area();
        BitBlt(paint.dc(), area.left, area.top, area.right - area.left, area.bottom - area.top,
               canvas, area.left, area.top, SRCCOPY);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      const Control* hit = DrawnAt(x, y);
      if (!pressed_) {
        SetHover(hit);
      } else if ((hit == pressed_) != pressed_inside_) {
        // A held button shows pressed only while the pointer is on it, as native buttons do.
        pressed_inside_ = hit == pressed_;
        Invalidate(pressed_);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (const Control* hit = DrawnAt(x, y)) {
        pressed_ = hit;
        pressed_inside_ = true;
        SetCapture(window);
        Invalidate(hit);
      }
      return 0;
    case WM_LBUTTONUP:
      if (const Control* released = pressed_) {
        const bool click = DrawnAt(x, y) == released;
        pressed_ = nullptr;
        ReleaseCapture();
        tracking_ = false;
        Invalidate(released);
        SetHover(DrawnAt(x, y));
        // Last: the handler may run the event loop (an installation) or show a message box.
        if (click) context_.events.Notify(released->description().name, ui::Event::Click);
      }
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      SetHover(nullptr);
      return 0;
    case WM_CAPTURECHANGED:
      // The press was taken away (a message box, another window): no click comes of it.
      if (pressed_ && reinterpret_cast<HWND>(lparam) != window) {
        Invalidate(pressed_);
        pressed_ = nullptr;
      }
      return 0;
    case WM_COMMAND:
      for (Control* control = first_; control; control = control->next())
        if (lparam && control->hwnd() == reinterpret_cast<HWND>(lparam)) {
          control->Command(HIWORD(wparam));
          return 0;
        }
      break;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      for (Control* control = first_; control; control = control->next())
        if (control->hwnd() && control->hwnd() == item->hwndItem) {
          control->DrawItem(*item);
          return TRUE;
        }
      break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      LRESULT brush = DefWindowProcW(window, message, wparam, lparam);
      SetTextColor(reinterpret_cast<HDC>(wparam), ToColorRef(context_.description.font.color));
      return brush;
    }
    case WM_SETCURSOR:
      if (ShowChosenCursor(context_.application.cursor)) return TRUE;
      break;
    case WM_NEXTDLGCTL:
      MoveFocus(window, wparam, lparam);
      return 0;
    case WM_CLOSE:
      // Only the window's close box closes; a multi-line edit sends this on Escape.
      return 0;
    case WM_NCDESTROY:
      window_ = nullptr;
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

const Control* Panel::DrawnAt(int x, int y) const {
  const Control* hit = nullptr;
  const POINT at{x, y};
  for (const Control* control = first_; control; control = control->next()) {
    const RECT area = control->bounds();
    if (!PtInRect(&area, at) || !control->Visible()) continue;
    // A disabled drawn control lets the mouse through; a windowed one covers what is below.
    if (control->hwnd()) return nullptr;
    if (control->Enabled()) hit = control;
  }
  return hit;
}

void Panel::Invalidate(const Control* control) {
  if (!control || !window_) return;
  RECT area = control->bounds();
  InvalidateRect(window_, &area, FALSE);
}

void Panel::SetHover(const Control* control) {
  if (control == hover_) return;
  Invalidate(hover_);
  hover_ = control;
  Invalidate(hover_);
}

}  // namespace win32
