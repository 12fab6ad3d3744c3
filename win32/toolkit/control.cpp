/*
 * Behaviour every control shares: a click reaches the window's events under the control's name,
 * and what a screen reader learns comes from the control's state and its panel.
 */
#include "win32/toolkit/control.h"

namespace win32 {

void Control::Click() { panel_.context().events.Notify(description_.name, ui::Event::Click); }

long Control::AccessibleState() const {
  long state = 0;
  if (!Shown()) state |= STATE_SYSTEM_INVISIBLE;
  if (!Usable()) state |= STATE_SYSTEM_UNAVAILABLE;
  if (TakesFocus() && Shown() && Usable()) state |= STATE_SYSTEM_FOCUSABLE;
  if (Focused()) state |= STATE_SYSTEM_FOCUSED;
  return state;
}

RECT Control::AccessibleBounds() const {
  RECT area = bounds();
  // The RECT's two corners, as two points, go from panel client to screen coordinates.
  MapWindowPoints(panel_.hwnd(), nullptr, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

AccessibleFacts* Control::AccessibleParent() const { return &panel_; }

HWND Control::AccessibleWindow() const { return panel_.hwnd(); }

void Control::Notify(DWORD event) const {
  NotifyChange(event, panel_.hwnd(), panel_.NumberOf(*this));
}

}  // namespace win32
