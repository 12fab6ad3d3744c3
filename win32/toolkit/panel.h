// The styled panel: a child window that paints its gradient background and its drawn controls
// in creation order, double-buffered, routes the mouse to the topmost drawn control under it,
// and is the parent of its windowed controls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/window_description.h"
#include "win32/toolkit/control.h"
#include "win32/toolkit/window_context.h"
#include "win32/toolkit/window_procedure.h"

namespace win32 {

class Panel : public MessageTarget {
 public:
  // Makes the panel's window (of the given class, whose procedure is OwnedWindowProcedure) in
  // the parent, and renders its background once.
  Panel(const ui::ControlDescription& description, const ui::PanelStyle& style,
        WindowContext& context, HWND parent, int id, const wchar_t* window_class);
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  HWND hwnd() const { return window_; }
  const ui::ControlDescription& description() const { return description_; }
  WindowContext& context() const { return context_; }
  // The controls on the panel, each added in creation order.
  void Add(Control& control) {
    (last_ ? last_->next_ : first_) = &control;
    last_ = &control;
  }
  // Orders the windowed controls for Tab by their tab order (creation order where none is
  // given). The system's tab order is the z-order, so that order is also the stacking order
  // among them.
  void ArrangeTabOrder();

  bool Enabled() const { return IsWindowEnabled(window_) != FALSE; }
  void SetEnabled(bool enabled) { EnableWindow(window_, enabled); }
  bool Visible() const { return (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE) != 0; }
  void SetVisible(bool visible) { ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE); }
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption) {
    caption_ = caption;
    InvalidateRect(window_, nullptr, FALSE);
  }

  // A drawn control changed in a way that needs a repaint.
  void Changed(const Control& control);
  // The background and the drawn controls, rendered into the back buffer, which is returned:
  // what a control that paints itself paints over.
  HDC Render();

  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // A 32-bit top-down bitmap in a memory DC of its own, whose pixels the program can write
  // directly.
  class Canvas {
   public:
    Canvas(int width, int height);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    HDC dc() const { return dc_; }
    std::uint32_t* pixels() const { return pixels_; }

   private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
  };

  // The drawn control the mouse reaches at the point: the topmost one that is visible and
  // enabled, unless a visible windowed control covers the point.
  const Control* DrawnAt(int x, int y) const;
  void Invalidate(const Control* control);
  void SetHover(const Control* control);

  const ui::ControlDescription& description_;
  WindowContext& context_;
  std::string caption_;
  int width_;
  int height_;

  // The background, rendered once, and the back buffer each paint is composed in.
  Canvas background_;
  Canvas canvas_;

  // The controls on the panel in creation order, each linked to the next.
  Control* first_ = nullptr;
  Control* last_ = nullptr;
  const Control* hover_ = nullptr;    // under the pointer while nothing is held
  const Control* pressed_ = nullptr;  // held down by the left button
  bool pressed_inside_ = false;       // ... with the pointer still on it
  bool tracking_ = false;             // WM_MOUSELEAVE is asked for

  HWND window_ = nullptr;
};

}  // namespace win32
