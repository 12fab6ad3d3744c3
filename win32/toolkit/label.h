// A line of text its panel draws (TLabel), in the window's font and colour on a transparent
// background; grey while disabled.
#pragma once

#include "ui/toolkit.h"
#include "ui/window_description.h"
#include "win32/toolkit/drawn_control.h"

namespace win32 {

class Label final : public Drawn<ui::TLabel> {
 public:
  Label(const ui::ControlDescription& description, ControlHost& panel)
      : Drawn(description, panel) {}

  void Paint(HDC dc, Look look) const override;
  long AccessibleRole() const override { return ROLE_SYSTEM_STATICTEXT; }
};

}  // namespace win32
