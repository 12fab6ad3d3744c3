// The styled button its panel draws (TBCButton): a face by the look, the caption centred on one
// line. It takes no focus; the panel turns a press and release on it into a click.
#pragma once

#include "ui/toolkit.h"
#include "ui/window_description.h"
#include "win32/toolkit/drawn_control.h"

namespace win32 {

class Button final : public Drawn<ui::TBCButton> {
 public:
  // Makes the fonts the style draws with, so that painting never has to.
  Button(const ui::ControlDescription& description, ControlHost& panel,
         const ui::ButtonStyle& style);

  void Paint(HDC dc, Look look) const override;

  // A button nothing is bound to (the display) is text to a reader.
  long AccessibleRole() const override;
  bool TakesFocus() const override { return Pressable(); }
  std::string DefaultAction() const override;
  void DoDefaultAction() override;

 private:
  bool Pressable() const { return !description_.events.empty(); }

  const ui::ButtonStyle& style_;
};

}  // namespace win32
