#include "win32/toolkit/drawn_control.h"

#include "win32/toolkit/panel.h"

namespace win32 {

DrawnControl::DrawnControl(const ui::ControlDescription& description, Panel& panel)
    : Control(description, panel),
      enabled_(description.enabled),
      visible_(description.visible),
      caption_(description.caption) {}

void DrawnControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  panel_.Changed(*this);
}

void DrawnControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  panel_.Changed(*this);
}

void DrawnControl::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  panel_.Changed(*this);
}

}  // namespace win32
