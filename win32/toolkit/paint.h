// How the styled controls look: the drawn buttons and labels, the owner-drawn focusable button
// and the panel's background. Alpha is blended by hand, over what the DC already holds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "ui/window_description.h"
#include "win32/toolkit/fonts.h"

namespace win32 {

// How a button shows: its state under the pointer, or disabled.
enum class Look { Normal, Hover, Pressed, Disabled };

COLORREF ToColorRef(const ui::Color& color);
// A colour of the system's scheme (GetSysColor), opaque.
ui::Color SystemColor(int index);

// Fills with a solid colour through the DC brush: no GDI object is made.
void FillSolid(HDC dc, const RECT& area, COLORREF color);
// The button's face for the look; disabled is the normal face made paler.
ui::ButtonFace FaceFor(const ui::ButtonStyle& style, Look look);

// One line of text (UTF-8) in the font and colour, transparent background, laid out by format
// (DrawTextW flags).
void DrawTextLine(HDC dc, const RECT& area, std::string_view text, HFONT font, COLORREF color,
                  UINT format);

// Makes the fonts the style's faces draw with, so that painting never has to.
void PrepareFonts(const ui::ButtonStyle& style, FontSet& fonts);
// Border, background with the style's rounding, and the caption centred on one line.
void PaintButton(HDC dc, const RECT& area, const ui::ButtonStyle& style, Look look,
                 std::string_view caption, FontSet& fonts);

// The panel's background into 32-bit pixels (0x00RRGGBB, top row first): the two gradients,
// then from the edge inwards the outer bevel, the border and the light edge blended at their
// opacity over the gradient, and the inner bevel, in the 3-D highlight and shadow given (the
// system's). Touches nothing but the pixels.
void RenderPanelBackground(std::uint32_t* pixels, int width, int height,
                           const ui::PanelStyle& style, const ui::Color& highlight,
                           const ui::Color& shadow);

}  // namespace win32
