// The controls on a panel, in two families. The drawn ones (drawn_control.h: the button
// TBCButton and the label TLabel) are painted by their panel in creation order and get the
// mouse from it. The windowed ones (windowed_control.h: the focusable button TBCButtonFocus,
// the drop-down box TComboBox and the memo TMemo) are native child windows of the panel, above
// the drawn ones, hooked for what each does beyond the system's own. Each kind is a class of
// its own, built on its family's base, and handles its own messages.
#pragma once

#include <windows.h>

#include "ui/window_description.h"

namespace win32 {

class Panel;

// What every control has: its description, its place and its panel.
class Control {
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

 protected:
  Control(const ui::ControlDescription& description, Panel& panel)
      : description_(description), panel_(panel) {}
  ~Control() = default;

  const ui::ControlDescription& description_;
  Panel& panel_;
};

}  // namespace win32
