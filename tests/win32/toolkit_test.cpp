// The window toolkit's parts that compute without touching a window: the memo's line ends, the
// panel's background and the order Tab visits the windowed controls in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win32/toolkit/memo.h"
#include "win32/toolkit/paint.h"
#include "win32/toolkit/panel.h"

namespace {

struct TextCase {
  std::string given;
  std::string expected;
};

TEST(MemoText, LoneLineFeedsBecomeCrLfWhenSet) {
  const TextCase cases[] = {
      {"", ""},
      {"a", "a"},
      {"a\nb", "a\r\nb"},
      {"\n", "\r\n"},
      {"a\n", "a\r\n"},        // trailing
      {"\n\nb", "\r\n\r\nb"},  // leading, and one after another
      {"a\r\nb", "a\r\nb"},    // already CR LF: no second CR
      {"a\r\n\nb", "a\r\n\r\nb"},
      {"a\rb", "a\rb"},  // a lone CR stays
      {"a\r", "a\r"},
      {"\r\r\n", "\r\r\n"},
      {"甲\n乙", "甲\r\n乙"},
  };
  for (const TextCase& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text.given));
    EXPECT_EQ(win32::ToCrLf(text.given), text.expected);
  }
}

TEST(MemoText, CrLfBecomesLineFeedWhenRead) {
  const TextCase cases[] = {
      {"", ""},
      {"a", "a"},
      {"a\r\nb", "a\nb"},
      {"a\r\n", "a\n"},  // trailing
      {"\r\n\r\n", "\n\n"},
      {"a\nb", "a\nb"},  // a lone LF stays
      {"a\rb", "a\rb"},  // so does a lone CR
      {"a\r", "a\r"},
      {"\r\r\n", "\r\n"},  // only the CR right before the LF goes
      {"甲\r\n乙", "甲\n乙"},
  };
  for (const TextCase& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text.given));
    EXPECT_EQ(win32::FromCrLf(text.given), text.expected);
  }
}

TEST(MemoText, TextWithLineFeedsReadsBackAsSet) {
  for (const char* text : {"", "a\nb\n", "\n\n", "第一条\n第二条\n\n第三条"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(win32::FromCrLf(win32::ToCrLf(text)), std::string(text));
  }
}

constexpr ui::Color Rgb(std::uint32_t value) {
  return {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value), 255};
}

// The pixels of a background of that size and style, with a highlight and a shadow that no
// style colour equals.
std::vector<std::uint32_t> Render(int width, int height, const ui::PanelStyle& style) {
  std::vector<std::uint32_t> pixels(std::size_t(width) * height, 0xDEADBEu);
  win32::RenderPanelBackground(pixels.data(), width, height, style, Rgb(0xEEEEEE), Rgb(0x111111));
  return pixels;
}

// Gradients only: the border and the light edge fully transparent, no bevels.
ui::PanelStyle GradientOnly() {
  ui::PanelStyle style;
  style.gradient[0] = Rgb(0x102030);
  style.gradient[1] = Rgb(0x405060);
  style.gradient[2] = Rgb(0x708090);
  style.gradient[3] = Rgb(0xA0B0C0);
  style.border = {0, 0, 0, 0};
  style.light = {0, 0, 0, 0};
  return style;
}

TEST(PanelBackground, EachHalfRunsFromItsFirstColourOnItsTopRowToItsSecondOnItsLast) {
  struct Case {
    int height;
    int split_percent;
    std::vector<std::uint32_t> rows;
  };
  const Case cases[] = {
      {8, 50, {0x102030, 0x203040, 0x304050, 0x405060, 0x708090, 0x8090A0, 0x90A0B0, 0xA0B0C0}},
      {5, 50, {0x102030, 0x405060, 0x708090, 0x8898A8, 0xA0B0C0}},  // the split rounds down
      {4, 0, {0x708090, 0x8090A0, 0x90A0B0, 0xA0B0C0}},             // all lower half
      {3, 100, {0x102030, 0x283848, 0x405060}},                     // all upper half
      {2, 50, {0x102030, 0x708090}},  // a half of one row takes its first colour
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message()
                 << "height " << test.height << ", split " << test.split_percent << "%");
    ui::PanelStyle style = GradientOnly();
    style.gradient_split_percent = test.split_percent;
    const int width = 3;
    const std::vector<std::uint32_t> pixels = Render(width, test.height, style);
    for (int y = 0; y < test.height; ++y)
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(pixels[y * width + x], test.rows[y]) << "pixel " << x << "," << y;
  }
}

TEST(PanelBackground, EdgesGoFromOutsideInBevelBorderLightBevel) {
  ui::PanelStyle style;
  for (ui::Color& color : style.gradient) color = Rgb(0xFFFFFF);
  style.border = Rgb(0xFF0000);
  style.light = {0, 0, 0, 51};  // a fifth of black over white
  style.bevel_outer = ui::Bevel::Raised;
  style.bevel_width = 1;
  style.bevel_inner = ui::Bevel::Lowered;
  const int size = 9;
  const std::vector<std::uint32_t> pixels = Render(size, size, style);
  struct Pixel {
    int x, y;
    std::uint32_t expected;
  };
  const Pixel cases[] = {
      // Raised: highlight on top and left, shadow on bottom and right and the corners they meet.
      {0, 0, 0xEEEEEE},
      {4, 0, 0xEEEEEE},
      {0, 4, 0xEEEEEE},
      {8, 0, 0x111111},
      {8, 4, 0x111111},
      {0, 8, 0x111111},
      {4, 8, 0x111111},
      {8, 8, 0x111111},
      // The border, opaque, all round.
      {1, 1, 0xFF0000},
      {7, 1, 0xFF0000},
      {1, 7, 0xFF0000},
      {7, 7, 0xFF0000},
      {4, 1, 0xFF0000},
      // The light edge blended at its opacity over the gradient.
      {2, 2, 0xCCCCCC},
      {6, 2, 0xCCCCCC},
      {2, 6, 0xCCCCCC},
      {6, 6, 0xCCCCCC},
      // Lowered: shadow on top and left, highlight on bottom and right.
      {3, 3, 0x111111},
      {4, 3, 0x111111},
      {3, 4, 0x111111},
      {5, 3, 0xEEEEEE},
      {5, 5, 0xEEEEEE},
      {3, 5, 0xEEEEEE},
      // Inside, the gradient.
      {4, 4, 0xFFFFFF},
  };
  for (const Pixel& pixel : cases)
    EXPECT_EQ(pixels[pixel.y * size + pixel.x], pixel.expected)
        << "pixel " << pixel.x << "," << pixel.y;
}

TEST(PanelBackground, EdgesOfAPanelTooSmallForThemStopAtItsMiddle) {
  ui::PanelStyle style = GradientOnly();
  style.border = Rgb(0xFF0000);
  style.light = Rgb(0x00FF00);
  const std::vector<std::uint32_t> pixels = Render(2, 2, style);
  // The border covers all four pixels; the light edge finds no room inside it.
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>(4, 0xFF0000)));
}

TEST(TabOrder, ByTabOrderThenCreationOrder) {
  struct Case {
    std::vector<int> tab_orders;  // in creation order; -1: none given
    std::vector<std::size_t> expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{-1, -1, -1}, {0, 1, 2}},  // none given: creation order
      {{2, 1, 0}, {2, 1, 0}},
      {{-1, 1, 2}, {0, 1, 2}},  // the installer's window: Close, disk box, agreement
      {{1, 1, 0}, {2, 0, 1}},   // equal tab orders keep their creation order
      {{-1, 0}, {0, 1}},        // none given counts as the creation index: a tie, first wins
      {{5, -1, 0}, {2, 1, 0}},
      {{-1, -1, 0}, {0, 2, 1}},
      {{3, -1, -1, 1}, {1, 3, 2, 0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.tab_orders));
    EXPECT_EQ(win32::TabOrder(test.tab_orders), test.expected);
  }
}

}  // namespace
