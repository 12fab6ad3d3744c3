#include "win32/toolkit/drawn_control.h"

namespace win32 {

DrawnControl::DrawnControl(const ui::ControlDescription& description, ControlHost& panel)
    : Control(description, panel),
      enabled_(description.enabled),
      visible_(description.visible),
      caption_(description.caption) {}

bool DrawnControl::Focused() const { return panel_.HasFocus(*this); }

void DrawnControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  panel_.Changed(*this);
  Notify(EVENT_OBJECT_STATECHANGE);
}

void DrawnControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  panel_.Changed(*this);
  Notify(visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE);
}

// A new text of the display is read out: the reader hears of the new name.
void DrawnControl::SetCaption(const std::string& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  panel_.Changed(*this);
  Notify(EVENT_OBJECT_NAMECHANGE);
}

}  // namespace win32
