// A control its panel paints, in creation order, and gives the mouse to (the panel tells
// hover, press and click apart). It keeps its own state; a change shows at once.
#pragma once

#include <windows.h>

#include <string>

#include "ui/window_description.h"
#include "win32/toolkit/control.h"
#include "win32/toolkit/paint.h"

namespace win32 {

class DrawnControl : public Control {
 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const std::string& caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  bool Shown() const override { return visible_; }
  bool Usable() const override { return enabled_; }
  bool Focused() const override;
  std::string Text() const override { return caption_; }

  // Whether the pointer reaches it, or passes to what lies below.
  virtual bool TakesMouse() const { return true; }
  // Onto the panel's back buffer, in the look the pointer and the state give it.
  virtual void Paint(HDC dc, Look look) const = 0;

 protected:
  DrawnControl(const ui::ControlDescription& description, ControlHost& panel);
  ~DrawnControl() = default;

 private:
  bool enabled_;
  bool visible_;
  std::string caption_;
};

// A drawn control as the toolkit kind its description names.
template <class Kind>
class Drawn : public Kind, public DrawnControl {
 public:
  bool Enabled() const override { return DrawnControl::Enabled(); }
  void SetEnabled(bool enabled) override { DrawnControl::SetEnabled(enabled); }
  bool Visible() const override { return DrawnControl::Visible(); }
  void SetVisible(bool visible) override { DrawnControl::SetVisible(visible); }
  std::string Caption() const override { return caption(); }
  void SetCaption(const std::string& caption) override { DrawnControl::SetCaption(caption); }

 protected:
  using DrawnControl::DrawnControl;
};

}  // namespace win32
