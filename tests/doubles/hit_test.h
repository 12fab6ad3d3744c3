// Which control a click at a point of the recorded window reaches, by the rule the real window
// follows: controls lie on their panel; windowed controls (those that are windows of their own)
// lie above drawn ones, and within each group a later control lies above an earlier one.
#pragma once

#include "ui/window_description.h"

namespace doubles {

// Whether a click at the point (client coordinates) lands on the control rather than on
// below, the topmost control found under the point so far (nullptr: none).
bool LiesAbove(const ui::ControlDescription& control, int x, int y,
               const ui::ControlDescription* below);

// The topmost control under the point (client coordinates) among those for which visible()
// holds; a panel only where none of its controls is; never a timer or a progress bar, which
// take no clicks. nullptr where there is none. A template,
// so that the caller's test is called directly rather than through a std::function.
template <class Visible>
const ui::ControlDescription* TopmostAt(const ui::WindowDescription& window, int x, int y,
                                        const Visible& visible) {
  const ui::ControlDescription* found = nullptr;
  for (const ui::ControlDescription& control : window.controls)
    if (control.kind != ui::ControlKind::TTimer && control.kind != ui::ControlKind::TProgressBar &&
        visible(control) && LiesAbove(control, x, y, found))
      found = &control;
  return found;
}

}  // namespace doubles
