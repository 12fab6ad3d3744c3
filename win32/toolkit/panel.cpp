/*
 * Implements the styled panel, a child window that builds each paint in a back buffer and then
 * copies only the damaged area to the screen. The back buffer takes the background rendered once,
 * the caption and the drawn controls. Mouse messages pick their target through DrawnAt and are
 * tracked in hover_, pressed_ and pressed_inside_. A click fires only when the button comes up
 * over the control it went down on. A drawn control's focus lives in focused_ and shows only while
 * the panel's own window has the keyboard focus. Accessibility numbers the controls from 1 in
 * creation order, with 0 standing for the panel itself.
 */
#include "win32/toolkit/panel.h"

#include <windowsx.h>

#include <algorithm>

#include "win32/system/fail.h"
#include "win32/system/text.h"
#include "win32/toolkit/cursor.h"
#include "win32/toolkit/focus.h"
#include "win32/toolkit/gdi.h"

namespace win32 {

// Creates a screen-compatible memory DC and then a DIB section selected into it, so GDI drawing
// into dc_ lands in pixels_. If the bitmap cannot be made, the DC made so far is deleted before
// failing.
Panel::Canvas::Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
  if (!dc_) Fail("无法创建绘图设备");
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so pixels_[0] is the top-left pixel.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel is one uint32 and rows need no padding, so the buffer holds exactly
  // width*height values.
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

// Width and height are clamped to at least 1, so a described size of 0 still yields valid 1x1
// canvases. Both canvases are built from width_ and height_, which are declared before them.
Panel::Panel(const ui::ControlDescription& description, const ui::PanelStyle& style,
             WindowContext& context, HWND parent, int id, const wchar_t* window_class)
    : description_(description),
      context_(context),
      caption_(description.caption),
      width_(std::max(description.width, 1)),
      height_(std::max(description.height, 1)),
      background_(width_, height_),
      canvas_(width_, height_) {
  // The background is rendered only here, using the system highlight and shadow colours of this
  // moment.
  RenderPanelBackground(background_.pixels(), width_, height_, style,
                        SystemColor(COLOR_BTNHIGHLIGHT), SystemColor(COLOR_BTNSHADOW));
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

// Ranks each control by its tab order, or by its index when the tab order is negative. A stable
// insertion sort then orders them by rank. For example, {0, -1, 0} gives ranks {0, 1, 0} and the
// order {0, 2, 1}.
std::vector<std::size_t> TabOrder(std::span<const int> tab_orders) {
  auto rank = [&tab_orders](std::size_t index) {
    return tab_orders[index] >= 0 ? static_cast<std::size_t>(tab_orders[index]) : index;
  };
  // A handful of controls: each goes in after those of no greater rank placed before it.
  std::vector<std::size_t> order(tab_orders.size());
  for (std::size_t index = 0; index < order.size(); ++index) {
    std::size_t at = index;
    // The strict comparison stops before equal ranks, so ties stay in creation order.
    for (; at > 0 && rank(order[at - 1]) > rank(index); --at) order[at] = order[at - 1];
    order[at] = index;
  }
  return order;
}

void Panel::ArrangeTabOrder() {
  std::vector<int> tab_orders(windowed_.size());
  for (std::size_t index = 0; index < windowed_.size(); ++index)
    tab_orders[index] = windowed_[index]->description().tab_order;
  HWND after = HWND_TOP;
  // Each window is placed just below the previous one, and the first at HWND_TOP. The z-order then
  // runs top to bottom in tab order, without moving, resizing or activating anything.
  for (std::size_t index : TabOrder(tab_orders)) {
    HWND window = windowed_[index]->hwnd();
    SetWindowPos(window, after, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    after = window;
  }
}

namespace {

// Posted to the panel to click its drawn control of that index.
constexpr UINT kClickLater = WM_APP + 1;

}  // namespace

// Returns the 1-based position in controls_, or 0 for a control not on the panel.
long Panel::NumberOf(const Control& control) const {
  for (std::size_t index = 0; index < controls_.size(); ++index)
    if (controls_[index] == &control) return static_cast<long>(index + 1);
  return 0;
}

// A label qualifies when its right edge is at or left of the control's left edge and its rows
// overlap the control's. Of those, the one reaching furthest right is nearest. With the control at
// left 100, labels ending at 90 and 60 give the one at 90; on equal edges the earlier label is
// kept.
const Control* Panel::LabelOf(const Control& control) const {
  const RECT area = control.bounds();
  const Control* nearest = nullptr;
  for (const Control* label : controls_) {
    const RECT place = label->bounds();
    if (label->description().kind != ui::ControlKind::TLabel || place.right > area.left ||
        place.bottom <= area.top || place.top >= area.bottom)
      continue;
    if (!nearest || place.right > nearest->bounds().right) nearest = label;
  }
  return nearest;
}

// Posts the index rather than the pointer. The kClickLater handler checks again that the index is
// in range and the control is visible and enabled.
void Panel::ClickLater(const DrawnControl& control) {
  for (std::size_t index = 0; index < drawn_.size(); ++index)
    if (drawn_[index] == &control) PostMessageW(window_, kClickLater, index, 0);
}

// Builds the visiting order from scratch on each call. If several controls report focus, the last
// one wins as the starting point.
bool Panel::Tab(bool forward) {
  std::vector<Control*> order;
  for (DrawnControl* control : drawn_)
    if (control->TakesFocus()) order.push_back(control);
  std::vector<int> tab_orders(windowed_.size());
  for (std::size_t index = 0; index < windowed_.size(); ++index)
    tab_orders[index] = windowed_[index]->description().tab_order;
  for (std::size_t index : TabOrder(tab_orders)) order.push_back(windowed_[index]);
  std::size_t at = order.size();  // none has the focus: start before the first
  for (std::size_t index = 0; index < order.size(); ++index)
    if (order[index]->Focused()) at = index;
  for (std::size_t step = 1; step <= order.size(); ++step) {
    // Steps round a cycle of n+1 slots, where slot n means no control and is skipped. With n=3 and
    // nothing focused (at=3), forward visits 0,1,2 and backward visits 2,1,0. From at=1, forward
    // visits 2 and then 0, never 1 itself.
    const std::size_t next = forward ? (at + step) % (order.size() + 1)
                                     : (at + order.size() + 1 - step) % (order.size() + 1);
    if (next == order.size()) continue;
    Control& control = *order[next];
    // Hidden or unusable controls are passed over. An empty order or no usable control returns
    // false.
    if (!control.Shown() || !control.Usable()) continue;
    Focus(control);
    return true;
  }
  return false;
}

// For a drawn control, the old mark is repainted and focused_ is moved. If the panel already has
// the focus the new mark is repainted here; otherwise SetFocus makes it appear. For a windowed
// control only its own window gets the focus, and focused_ stays but no longer shows, since
// HasFocus needs the panel window to hold the focus.
void Panel::Focus(Control& control) {
  for (DrawnControl* drawn : drawn_)
    if (drawn == &control) {
      Invalidate(focused_);
      focused_ = drawn;
      if (GetFocus() == window_)
        Invalidate(focused_);
      else
        SetFocus(window_);  // WM_SETFOCUS shows the mark
      NotifyChange(EVENT_OBJECT_FOCUS, window_, NumberOf(control));
      return;
    }
  for (WindowedControl* windowed : windowed_)
    if (windowed == &control) SetFocus(windowed->hwnd());
}

std::string Panel::AccessibleName() const {
  HWND root = AccessibleWindow();
  // Allocates one extra character for the terminator, then trims to the count actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(root)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(root, text.data(), int(text.size()))));
  return Utf8(text);
}

// Uses screen coordinates, the same space AccessibleHit receives its point in.
RECT Panel::AccessibleBounds() const {
  RECT area{};
  GetWindowRect(window_, &area);
  return area;
}

// Number 0 (the panel) and numbers past the end give nullptr.
AccessibleFacts* Panel::AccessibleChild(std::size_t number) const {
  return number >= 1 && number <= controls_.size() ? controls_[number - 1] : nullptr;
}

// Unlike DrawnAt, disabled controls and controls that take no mouse are still hit; only being
// shown counts. Returns 0 inside the panel but on no control, and -1 outside it.
long Panel::AccessibleHit(POINT at) const {
  POINT inside = at;
  ScreenToClient(window_, &inside);
  // Windowed controls lie above drawn ones; a later one above an earlier one.
  for (auto control = windowed_.rbegin(); control != windowed_.rend(); ++control)
    if (const RECT area = (*control)->bounds(); (*control)->Shown() && PtInRect(&area, inside))
      return NumberOf(**control);
  for (auto control = drawn_.rbegin(); control != drawn_.rend(); ++control)
    if (const RECT area = (*control)->bounds(); (*control)->Shown() && PtInRect(&area, inside))
      return NumberOf(**control);
  const RECT whole = AccessibleBounds();
  return PtInRect(&whole, at) ? 0 : -1;
}

long Panel::AccessibleFocus() const {
  for (std::size_t index = 0; index < controls_.size(); ++index)
    if (controls_[index]->Focused()) return static_cast<long>(index + 1);
  HWND focus = GetFocus();
  // With no control focused, returns 0 when the focus is on the panel or its root window, and -1
  // otherwise.
  return focus && (focus == window_ || focus == AccessibleWindow()) ? 0 : -1;
}

void Panel::Changed(const DrawnControl& control) {
  Invalidate(&control);
  // The focus leaves a control that goes or can no longer be used.
  if (&control == focused_ && GetFocus() == window_ && (!control.Visible() || !control.Enabled()))
    if (!Tab(true)) SetFocus(GetAncestor(window_, GA_ROOT));
  if (pressed_ == &control && (!control.Visible() || !control.Enabled())) {
    // pressed_ is cleared before ReleaseCapture, so the resulting WM_CAPTURECHANGED finds no press
    // to cancel.
    pressed_ = nullptr;
    ReleaseCapture();
    tracking_ = false;
  }
  // The control under the pointer now, as if the pointer had moved.
  if (pressed_ || !window_) return;
  POINT at{};
  const DrawnControl* hit = nullptr;
  // Checking WindowFromPoint leaves hover empty when a child window or another window lies over
  // the panel at the pointer.
  if (GetCursorPos(&at) && WindowFromPoint(at) == window_) {
    ScreenToClient(window_, &at);
    hit = DrawnAt(at.x, at.y);
  }
  SetHover(hit);
}

// Redraws the whole back buffer on each call. Controls are painted in creation order, so later
// ones cover earlier ones. The returned DC stays owned by canvas_.
HDC Panel::Render() {
  HDC canvas = canvas_.dc();
  BitBlt(canvas, 0, 0, width_, height_, background_.dc(), 0, 0, SRCCOPY);
  if (!caption_.empty())
    DrawTextLine(canvas, {0, 0, width_, height_}, caption_, context_.fonts.window(),
                 ToColorRef(context_.description.font.color),
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  for (const DrawnControl* control : drawn_) {
    if (!control->Visible()) continue;
    Look look = Look::Normal;
    // Disabled wins over every other look. While any control is held, no other control shows
    // hover.
    if (!control->Enabled())
      look = Look::Disabled;
    else if (pressed_ == control)
      look = pressed_inside_ ? Look::Pressed : Look::Normal;
    else if (!pressed_ && hover_ == control)
      look = Look::Hover;
    control->Paint(canvas, look);
    if (HasFocus(*control)) {
      RECT mark = control->bounds();
      // The focus mark sits 3 pixels inside the control's bounds.
      InflateRect(&mark, -3, -3);
      DrawFocusRect(canvas, &mark);
    }
  }
  return canvas;
}

LRESULT Panel::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // x and y mean something only for mouse messages.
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
        // Only the area Windows asks for is copied, although Render rebuilt the whole buffer.
        BitBlt(paint.dc(), area.left, area.top, area.right - area.left, area.bottom - area.top,
               canvas, area.left, area.top, SRCCOPY);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      // Asks for WM_MOUSELEAVE once per entry; tracking_ is reset on leave, on release and when a
      // press is cancelled.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      const DrawnControl* hit = DrawnAt(x, y);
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
      if (DrawnControl* hit = DrawnAt(x, y)) {
        pressed_ = hit;
        pressed_inside_ = true;
        // Capture makes the release arrive here even when the pointer has left the panel.
        SetCapture(window);
        Invalidate(hit);
      }
      return 0;
    case WM_LBUTTONUP:
      if (DrawnControl* released = pressed_) {
        // The click counts only when the release lands on the same control the press started on.
        const bool click = DrawnAt(x, y) == released;
        pressed_ = nullptr;
        ReleaseCapture();
        tracking_ = false;
        Invalidate(released);
        SetHover(DrawnAt(x, y));
        // Last: the handler may run the event loop (an installation) or show a message box.
        if (click) released->Click();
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
      // A notification goes back to the control that sent it.
      for (WindowedControl* control : windowed_)
        if (lparam && control->hwnd() == reinterpret_cast<HWND>(lparam)) {
          control->Command(HIWORD(wparam));
          return 0;
        }
      break;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      for (WindowedControl* control : windowed_)
        if (control->hwnd() == item->hwndItem && control->DrawItem(*item)) return TRUE;
      break;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      // Keeps the default brush and changes only the text colour to the window's font colour.
      LRESULT brush = DefWindowProcW(window, message, wparam, lparam);
      SetTextColor(reinterpret_cast<HDC>(wparam), ToColorRef(context_.description.font.color));
      return brush;
    }
    case WM_SETCURSOR:
      // When ShowChosenCursor sets no cursor, the default handling shows the class cursor.
      if (ShowChosenCursor(context_.application.cursor)) return TRUE;
      break;
    case WM_NEXTDLGCTL:
      MoveFocus(window, wparam, lparam);
      return 0;
    case WM_CLOSE:
      // Only the window's close box closes; a multi-line edit sends this on Escape.
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The mark depends on GetFocus, so it is repainted whenever the panel gains or loses the
      // focus.
      Invalidate(focused_);
      if (message == WM_SETFOCUS && focused_)
        NotifyChange(EVENT_OBJECT_FOCUS, window_, NumberOf(*focused_));
      return 0;
    case WM_GETDLGCODE: {
      // Enter and Space press the focused drawn button, rather than going to the window as
      // dialog keys.
      const MSG* key = reinterpret_cast<const MSG*>(lparam);
      // lparam can be null. Enter is asked for only as WM_KEYDOWN, so other uses of the key stay
      // with the dialog.
      return DLGC_WANTCHARS |
             (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0);
    }
    case WM_KEYDOWN:
      if ((wparam == VK_RETURN || wparam == VK_SPACE) && focused_ && focused_->Visible() &&
          focused_->Enabled()) {
        focused_->Click();
        return 0;
      }
      break;
    case WM_GETOBJECT:
      if (LRESULT answer = AnswerGetObject(*this, wparam, lparam)) return answer;
      break;
    case kClickLater:
      // wparam is the index ClickLater posted; it is checked again because the control may have
      // changed since.
      if (wparam < drawn_.size() && drawn_[wparam]->Visible() && drawn_[wparam]->Enabled())
        drawn_[wparam]->Click();
      return 0;
    case WM_NCDESTROY:
      // Clearing window_ stops Invalidate and Changed from touching the destroyed window.
      window_ = nullptr;
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

DrawnControl* Panel::DrawnAt(int x, int y) const {
  const POINT at{x, y};
  // A windowed control covers what is below it.
  for (const WindowedControl* control : windowed_) {
    const RECT area = control->bounds();
    if (PtInRect(&area, at) && control->Visible()) return nullptr;
  }
  // The topmost drawn one; a disabled one lets the mouse through.
  for (auto control = drawn_.rbegin(); control != drawn_.rend(); ++control) {
    const RECT area = (*control)->bounds();
    if (PtInRect(&area, at) && (*control)->Visible() && (*control)->Enabled() &&
        (*control)->TakesMouse())
      return *control;
  }
  return nullptr;
}

void Panel::Invalidate(const DrawnControl* control) {
  if (!control || !window_) return;
  RECT area = control->bounds();
  // FALSE skips erasing, since WM_PAINT covers every pixel.
  InvalidateRect(window_, &area, FALSE);
}

void Panel::SetHover(const DrawnControl* control) {
  // Does nothing when the hover is unchanged; otherwise both the old and the new control are
  // repainted.
  if (control == hover_) return;
  Invalidate(hover_);
  hover_ = control;
  Invalidate(hover_);
}

}  // namespace win32
