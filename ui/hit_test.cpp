/*
 * Tells whether a point lies in a control's rectangle, left and top edges included, and whether
 * the control ranks no lower than the one found below it: panels 0, others 1, windowed kinds 2.
 */
#include "ui/hit_test.h"

namespace ui {
namespace {

bool IsWindowed(ControlKind kind) {
  return kind == ControlKind::TBCButtonFocus || kind == ControlKind::TComboBox ||
         kind == ControlKind::TMemo;
}

int Rank(const ControlDescription& control) {
  if (control.kind == ControlKind::TBCPanel) return 0;
  return IsWindowed(control.kind) ? 2 : 1;
}

}  // namespace

bool LiesAbove(const ControlDescription& control, int x, int y, const ControlDescription* below) {
  bool inside = x >= control.left && x < control.left + control.width && y >= control.top &&
                y < control.top + control.height;
  // Equal ranks count as above.
  return inside && (!below || Rank(control) >= Rank(*below));
}

}  // namespace ui
