// The controls on a panel, in two families. The drawn ones (drawn_control.h: the button
// TBCButton and the label TLabel) are painted by their panel in creation order and get the
// mouse from it. The windowed ones (windowed_control.h: the focusable button TBCButtonFocus,
// the drop-down box TComboBox and the memo TMemo) are native child windows of the panel, above
// the drawn ones, hooked for what each does beyond the system's own. Each kind is a class of
// its own, built on its family's base, and handles its own messages.
#pragma once

#include <windows.h>

#include <string>

#include "ui/window_description.h"
#include "win32/toolkit/accessible.h"
#include "win32/toolkit/control_host.h"

namespace win32 {

// What every control has: its description, its place and its panel, and what a screen reader
// is told of it: by default, its text as its name, whether it shows, is enabled and has the
// focus, and its place; each kind adds its role and what else it has.
class Control : public AccessibleFacts {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ui::ControlDescription& description() const { return description_; }
  // In the panel's client coordinates.
  RECT bounds() const {
    return {description_.left, description_.top, description_.left + description_.width,
            description_.top + description_.height};
  }
  // Tells the window that the control was clicked: what a press of the mouse, or of a key on
  // a focused button, comes to.
  void Click();

  // Shown, enabled, focused and the text, as the control's family keeps them.
  virtual bool Shown() const = 0;
  virtual bool Usable() const = 0;
  virtual bool Focused() const = 0;
  virtual std::string Text() const = 0;
  // Whether the keyboard focus can come to it.
  virtual bool TakesFocus() const { return false; }

  std::string AccessibleName() const override { return Text(); }
  long AccessibleState() const override;
  RECT AccessibleBounds() const override;
  AccessibleFacts* AccessibleParent() const override;
  HWND AccessibleWindow() const override;
  IAccessible* AccessibleObject() override { return accessible_.Get(*this); }

 protected:
  Control(const ui::ControlDescription& description, ControlHost& panel)
      : description_(description), panel_(panel) {}
  ~Control() = default;

  // Tells readers of a change, as the control's child number on its panel.
  void Notify(DWORD event) const;

  const ui::ControlDescription& description_;
  ControlHost& panel_;

 private:
  AccessibleHandle accessible_;
};

}  // namespace win32
