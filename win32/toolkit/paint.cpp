#include "win32/toolkit/paint.h"

#include <algorithm>
#include <cmath>

#include "win32/system/text.h"
#include "win32/toolkit/gdi.h"

namespace win32 {
namespace {

constexpr ui::Color kWhite{255, 255, 255, 255};

ui::Color FromColorRef(COLORREF color) {
  return {GetRValue(color), GetGValue(color), GetBValue(color), 255};
}

std::uint8_t Channel(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// The colour `share` of the way from `from` to `to` (share 0..1), opaque.
ui::Color Mix(const ui::Color& from, const ui::Color& to, double share) {
  return {Channel(from.red + (to.red - from.red) * share),
          Channel(from.green + (to.green - from.green) * share),
          Channel(from.blue + (to.blue - from.blue) * share), 255};
}

// What is seen where `over`, at its own alpha, covers the opaque `below`.
ui::Color Blend(const ui::Color& over, const ui::Color& below) {
  return Mix(below, over, over.alpha / 255.0);
}

// How much of the pixel (column, row) of a corner square the quarter disc of the radius covers,
// the disc's centre at (radius, radius): sampled on a 4 x 4 grid.
double CornerCover(int column, int row, int radius) {
  constexpr int kSamples = 4;
  int inside = 0;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      double dx = radius - (column + (sx + 0.5) / kSamples);
      double dy = radius - (row + (sy + 0.5) / kSamples);
      if (dx * dx + dy * dy <= double(radius) * radius) ++inside;
    }
  }
  return double(inside) / (kSamples * kSamples);
}

// Fills a rectangle whose corners are rounded with the radius in pixels; the corner pixels the
// arc only partly covers are blended with what lies below in proportion to that cover.
void FillRounded(HDC dc, const RECT& area, int radius, const ui::Color& color) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  radius = std::clamp(radius, 0, std::min(width, height) / 2);
  const COLORREF solid = ToColorRef(color);
  // The cross between the corner squares is solid.
  FillSolid(dc, {area.left + radius, area.top, area.right - radius, area.bottom}, solid);
  FillSolid(dc, {area.left, area.top + radius, area.left + radius, area.bottom - radius}, solid);
  FillSolid(dc, {area.right - radius, area.top + radius, area.right, area.bottom - radius}, solid);
  for (int row = 0; row < radius; ++row) {
    for (int column = 0; column < radius; ++column) {
      double cover = CornerCover(column, row, radius);
      const POINT corners[] = {{area.left + column, area.top + row},
                               {area.right - 1 - column, area.top + row},
                               {area.left + column, area.bottom - 1 - row},
                               {area.right - 1 - column, area.bottom - 1 - row}};
      for (const POINT& at : corners) {
        ui::Color below = FromColorRef(GetPixel(dc, at.x, at.y));
        SetPixelV(dc, at.x, at.y, ToColorRef(Mix(below, color, cover)));
      }
    }
  }
}

// Pixels of the panel background as colours.
class Pixels {
 public:
  Pixels(std::uint32_t* pixels, int width, int height)
      : pixels_(pixels), width_(width), height_(height) {}

  void set(int x, int y, const ui::Color& color) {
    pixels_[y * width_ + x] = (std::uint32_t(color.red) << 16) | (std::uint32_t(color.green) << 8) |
                              std::uint32_t(color.blue);
  }
  // The ring `inset` pixels in from the edge; top and left take `top_left`, bottom and right
  // (the corners where they meet included) `bottom_right`, each blended at its alpha.
  void Ring(int inset, const ui::Color& top_left, const ui::Color& bottom_right) {
    const int left = inset, top = inset, right = width_ - 1 - inset, bottom = height_ - 1 - inset;
    if (right < left || bottom < top) return;
    for (int x = left; x < right; ++x) Put(x, top, top_left);
    for (int y = top + 1; y < bottom; ++y) Put(left, y, top_left);
    for (int x = left; x <= right; ++x) Put(x, bottom, bottom_right);
    for (int y = top; y < bottom; ++y) Put(right, y, bottom_right);
  }

 private:
  void Put(int x, int y, const ui::Color& color) {
    std::uint32_t value = pixels_[y * width_ + x];
    set(x, y,
        Blend(color,
              {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value), 255}));
  }

  std::uint32_t* pixels_;
  int width_;
  int height_;
};

}  // namespace

void FillSolid(HDC dc, const RECT& area, COLORREF color) {
  if (area.right <= area.left || area.bottom <= area.top) return;
  COLORREF previous = SetDCBrushColor(dc, color);
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, previous);
}

ui::ButtonFace FaceFor(const ui::ButtonStyle& style, Look look) {
  switch (look) {
    case Look::Hover:
      return style.hover;
    case Look::Pressed:
      return style.pressed;
    case Look::Disabled: {
      ui::ButtonFace face = style.normal;
      face.background = Mix(style.normal.background, kWhite, 0.5);
      face.border = Mix(style.normal.border, kWhite, 0.5);
      face.text = Mix(style.normal.text, face.background, 0.4);
      return face;
    }
    case Look::Normal:
      break;
  }
  return style.normal;
}

COLORREF ToColorRef(const ui::Color& color) { return RGB(color.red, color.green, color.blue); }

ui::Color SystemColor(int index) { return FromColorRef(GetSysColor(index)); }

void DrawTextLine(HDC dc, const RECT& area, std::string_view text, HFONT font, COLORREF color,
                  UINT format) {
  Selection selected(dc, font);
  int previous_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF previous_color = SetTextColor(dc, color);
  RECT box = area;
  std::wstring wide = Wide(text);
  DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &box, format | DT_NOPREFIX);
  SetTextColor(dc, previous_color);
  SetBkMode(dc, previous_mode);
}

void PrepareFonts(const ui::ButtonStyle& style, FontSet& fonts) {
  for (const ui::ButtonFace* face : {&style.normal, &style.hover, &style.pressed})
    fonts.Get(face->text_size, face->bold);
}

void PaintButton(HDC dc, const RECT& area, const ui::ButtonStyle& style, Look look,
                 std::string_view caption, FontSet& fonts) {
  const ui::ButtonFace face = FaceFor(style, look);
  FillRounded(dc, area, style.rounding, face.border);
  const RECT inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  FillRounded(dc, inner, std::max(style.rounding - 1, 0), face.background);
  DrawTextLine(dc, area, caption, fonts.Get(face.text_size, face.bold), ToColorRef(face.text),
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void RenderPanelBackground(std::uint32_t* pixels, int width, int height,
                           const ui::PanelStyle& style, const ui::Color& highlight,
                           const ui::Color& shadow) {
  Pixels image(pixels, width, height);
  const int split = height * std::clamp(style.gradient_split_percent, 0, 100) / 100;
  for (int y = 0; y < height; ++y) {
    // Each half from its first colour at its top row to its second at its bottom row.
    const bool upper = y < split;
    const int step = upper ? y : y - split;
    const int steps = upper ? split : height - split;
    const ui::Color row = Mix(style.gradient[upper ? 0 : 2], style.gradient[upper ? 1 : 3],
                              steps > 1 ? double(step) / (steps - 1) : 0.0);
    for (int x = 0; x < width; ++x) image.set(x, y, row);
  }
  int inset = 0;
  auto bevel = [&](ui::Bevel kind) {
    if (kind == ui::Bevel::None) return;
    const bool raised = kind == ui::Bevel::Raised;
    for (int i = 0; i < style.bevel_width; ++i)
      image.Ring(inset++, raised ? highlight : shadow, raised ? shadow : highlight);
  };
  bevel(style.bevel_outer);
  image.Ring(inset++, style.border, style.border);
  image.Ring(inset++, style.light, style.light);
  bevel(style.bevel_inner);
}

}  // namespace win32
