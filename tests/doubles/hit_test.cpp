/*
 * Decides whether a control takes a click from the control found so far; the >= lets an
 * equal-ranked later control win a tie.
 */
#include "tests/doubles/hit_test.h"

namespace doubles {
namespace {

bool IsWindowed(ui::ControlKind kind) {
  return kind == ui::ControlKind::TBCButtonFocus || kind == ui::ControlKind::TComboBox ||
         kind == ui::ControlKind::TMemo;
}

// Panel 0, drawn 1, windowed 2, so a TBCPanel never beats a drawn or windowed control over it.
int Rank(const ui::ControlDescription& control) {
  if (control.kind == ui::ControlKind::TBCPanel) return 0;
  return IsWindowed(control.kind) ? 2 : 1;
}

}  // namespace

bool LiesAbove(const ui::ControlDescription& control, int x, int y,
               const ui::ControlDescription* below) {
  bool inside = x >= control.left && x < control.left + control.width && y >= control.top &&
                y < control.top + control.height;
  return inside && (!below || Rank(control) >= Rank(*below));
}

}  // namespace doubles
