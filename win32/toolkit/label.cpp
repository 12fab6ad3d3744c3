/*
 * Draws the caption as one left-aligned line in the window font and its described colour, or in
 * the system grey text colour while disabled.
 */
#include "win32/toolkit/label.h"

namespace win32 {

void Label::Paint(HDC dc, Look look) const {
  const WindowContext& context = panel_.context();
  const COLORREF color = look == Look::Disabled ? GetSysColor(COLOR_GRAYTEXT)
                                                : ToColorRef(context.description.font.color);
  DrawTextLine(dc, bounds(), caption(), context.fonts.window(), color,
               DT_LEFT | DT_TOP | DT_SINGLELINE);
}

}  // namespace win32
