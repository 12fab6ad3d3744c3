// The styled panel (TBCPanel): a child window that paints its gradient background and its drawn
// controls in creation order, double-buffered, routes the mouse to the topmost drawn control
// under it, and is the parent of its windowed controls. Its controls know it only as their
// host (control_host.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/toolkit.h"
#include "ui/window_description.h"
#include "win32/toolkit/control_host.h"
#include "win32/toolkit/drawn_control.h"
#include "win32/toolkit/window_context.h"
#include "win32/toolkit/window_procedure.h"
#include "win32/toolkit/windowed_control.h"

namespace win32 {

// The order Tab visits the windowed controls in, given their tab orders (-1: none) in creation
// order: by tab order, a control without one taking its place in creation order as its tab
// order, and creation order among equals. Returns indexes into `tab_orders`.
std::vector<std::size_t> TabOrder(std::span<const int> tab_orders);

class Panel final : public ui::TBCPanel, public ControlHost, private MessageTarget {
 public:
  // Makes the panel's window (of the given class, whose procedure is OwnedWindowProcedure) in
  // the parent, and renders its background once.
  Panel(const ui::ControlDescription& description, const ui::PanelStyle& style,
        WindowContext& context, HWND parent, int id, const wchar_t* window_class);
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  HWND hwnd() const override { return window_; }
  const ui::ControlDescription& description() const { return description_; }
  WindowContext& context() const override { return context_; }
  // The controls on the panel, each added in creation order.
  void Add(DrawnControl& control) {
    drawn_.push_back(&control);
    controls_.push_back(&control);
  }
  void Add(WindowedControl& control) {
    windowed_.push_back(&control);
    controls_.push_back(&control);
  }
  long NumberOf(const Control& control) const override;
  const Control* LabelOf(const Control& control) const override;
  void ClickLater(const DrawnControl& control) override;
  // Moves the keyboard focus to the next (or previous) control that takes it, from the one that
  // has it: pressable drawn buttons first, then the windowed controls in their tab order.
  // False when no control takes it.
  bool Tab(bool forward);
  bool HasFocus(const DrawnControl& control) const override {
    return focused_ == &control && GetFocus() == window_;
  }

  // To a reader, the panel is the window's client area, named by the window's caption, with
  // the controls as its parts.
  std::string AccessibleName() const override;
  long AccessibleRole() const override { return ROLE_SYSTEM_CLIENT; }
  long AccessibleState() const override { return 0; }
  RECT AccessibleBounds() const override;
  std::size_t AccessibleChildren() const override { return controls_.size(); }
  AccessibleFacts* AccessibleChild(std::size_t number) const override;
  long AccessibleHit(POINT at) const override;
  long AccessibleFocus() const override;
  HWND AccessibleWindow() const override { return GetAncestor(window_, GA_ROOT); }
  IAccessible* AccessibleObject() override { return accessible_.Get(*this); }
  // Orders the windowed controls for Tab (TabOrder). The system's tab order is the z-order, so
  // that order is also the stacking order among them.
  void ArrangeTabOrder();

  bool Enabled() const override { return IsWindowEnabled(window_) != FALSE; }
  void SetEnabled(bool enabled) override { EnableWindow(window_, enabled); }
  bool Visible() const override { return (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE) != 0; }
  void SetVisible(bool visible) override { ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE); }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override {
    caption_ = caption;
    InvalidateRect(window_, nullptr, FALSE);
  }

  void Changed(const DrawnControl& control) override;
  HDC Render() override;

 private:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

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

  // Gives the control the keyboard focus; a drawn one through the panel.
  void Focus(Control& control);
  // The drawn control the mouse reaches at the point: the topmost one that is visible and
  // enabled, unless a visible windowed control covers the point.
  DrawnControl* DrawnAt(int x, int y) const;
  void Invalidate(const DrawnControl* control);
  void SetHover(const DrawnControl* control);

  const ui::ControlDescription& description_;
  WindowContext& context_;
  std::string caption_;
  int width_;
  int height_;

  // The background, rendered once, and the back buffer each paint is composed in.
  Canvas background_;
  Canvas canvas_;

  // The controls on the panel in creation order, a later one above an earlier one.
  std::vector<DrawnControl*> drawn_;
  std::vector<WindowedControl*> windowed_;
  std::vector<Control*> controls_;       // both kinds, in creation order
  const DrawnControl* hover_ = nullptr;  // under the pointer while nothing is held
  DrawnControl* pressed_ = nullptr;      // held down by the left button
  DrawnControl* focused_ = nullptr;      // has the focus while the panel has it
  bool pressed_inside_ = false;          // ... with the pointer still on it
  bool tracking_ = false;                // WM_MOUSELEAVE is asked for

  HWND window_ = nullptr;
  AccessibleHandle accessible_;
};

}  // namespace win32
