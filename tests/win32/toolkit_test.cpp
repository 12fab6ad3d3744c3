// The window toolkit: the parts that compute without touching a window (the memo's line ends,
// the panel's background and the order Tab visits the windowed controls in), and the window as
// a screen reader finds it.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/doubles/memory_system.h"
#include "tests/doubles/recording_toolkit.h"
#include "tests/win32/accessible_children.h"
#include "ui/main_window.h"
#include "win32/system/text.h"
#include "win32/toolkit/focus.h"
#include "win32/toolkit/memo.h"
#include "win32/toolkit/paint.h"
#include "win32/toolkit/panel.h"
#include "win32/toolkit/win32_toolkit.h"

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

// The installer's window as a screen reader in the same process reads it (Microsoft Active
// Accessibility), in each of the window's states: every control with its role, name, value and
// state, drawn and windowed alike.
namespace {

// The real toolkit, with the layout and agreement from the source tree, and the messages kept
// rather than shown, so that no box waits for a user.
class SourceToolkit : public win32::Win32Toolkit {
 public:
  std::optional<std::string> StoredText(std::string_view name) override {
    auto found = texts_.stored_texts.find(std::string(name));
    if (found == texts_.stored_texts.end()) return std::nullopt;
    return found->second;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;

 private:
  doubles::RecordingToolkit texts_;
};

const char* RoleName(long role) {
  switch (role) {
    case ROLE_SYSTEM_CLIENT:
      return "client";
    case ROLE_SYSTEM_PUSHBUTTON:
      return "button";
    case ROLE_SYSTEM_STATICTEXT:
      return "text";
    case ROLE_SYSTEM_COMBOBOX:
      return "combobox";
    case ROLE_SYSTEM_TEXT:
      return "edit";
    case ROLE_SYSTEM_PROGRESSBAR:
      return "progressbar";
  }
  return "?";
}

std::string States(long state) {
  std::string text;
  const std::pair<long, const char*> kNames[] = {{STATE_SYSTEM_INVISIBLE, " invisible"},
                                                 {STATE_SYSTEM_UNAVAILABLE, " unavailable"},
                                                 {STATE_SYSTEM_FOCUSABLE, " focusable"},
                                                 {STATE_SYSTEM_FOCUSED, " focused"},
                                                 {STATE_SYSTEM_READONLY, " readonly"}};
  for (const auto& [flag, name] : kNames)
    if (state & flag) text += name;
  return text;
}

std::string Take(BSTR text) {
  std::string utf8 = text ? win32::Utf8(text) : std::string();
  SysFreeString(text);
  return utf8;
}

// One line per part: role, name in quotes, the value after "=" where it has one, the states.
// The memo's value (the agreement) is told by its length only.
std::string Describe(IAccessible& object) {
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role{}, state{};
  BSTR name = nullptr, value = nullptr;
  if (object.get_accRole(self, &role) != S_OK || role.vt != VT_I4) return "no role";
  object.get_accState(self, &state);
  object.get_accName(self, &name);
  object.get_accValue(self, &value);
  std::string line = std::string(RoleName(role.lVal)) + " \"" + Take(name) + "\"";
  std::string shown = Take(value);
  if (role.lVal == ROLE_SYSTEM_TEXT) shown = shown.size() > 1000 ? "agreement" : shown;
  if (!shown.empty() || role.lVal == ROLE_SYSTEM_COMBOBOX) line += " =" + shown;
  return line + States(state.vt == VT_I4 ? state.lVal : 0);
}

// The window's client object, then each of its parts, as a reader walks them.
std::vector<std::string> Tree() {
  HWND window = FindWindowW(win32::kMainWindowClass, nullptr);
  IAccessible* client = nullptr;
  if (!window || AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&client)) != S_OK)
    return {"no object"};
  std::vector<std::string> lines = {Describe(*client)};
  for (std::string& line : tests::DescribeChildren(*client, Describe)) lines.push_back(line);
  client->Release();
  return lines;
}

// The installer's window on the real toolkit over an in-memory machine with drive D.
struct AccessibleWindow : ::testing::Test {
  AccessibleWindow() {
    os.AddDrive("d:");
    os.resources = doubles::ProgramResources();
    toolkit.Initialize("MAINICON");
    main = std::make_unique<ui::TMain>(toolkit, os);
    toolkit.ProcessMessages();
  }
  void Ready() {
    for (int tick = 0; tick < 10; ++tick) main->Timer1Timer();
    main->btnAgreeClick();
    main->Timer1Timer();
  }
  // Installs, reading the tree 5 s into the installation.
  std::vector<std::string> Install() {
    std::vector<std::string> during;
    clock.At(clock.now() + 5'000, [&] { during = Tree(); });
    main->btnInstallClick();
    return during;
  }

  doubles::VirtualClock clock;
  doubles::MemorySystem os{clock};
  SourceToolkit toolkit;
  std::unique_ptr<ui::TMain> main;
};

using Lines = std::vector<std::string>;

TEST_F(AccessibleWindow, CountingDown) {
  main->Timer1Timer();
  main->Timer1Timer();
  EXPECT_EQ(Tree(), (Lines{"client \"安装向导\"", "button \"关闭\" invisible",
                           "text \"请点下面的安装按钮进行安装\"", "text \"安装盘\"",
                           "combobox \"安装盘\" = focusable focused", "button \"安装\" unavailable",
                           "edit \"\" =agreement focusable readonly",
                           "button \"同意(9)\" unavailable", "progressbar \"\" =0% invisible"}));
}

TEST_F(AccessibleWindow, Ready) {
  Ready();
  EXPECT_EQ(Tree(), (Lines{"client \"安装向导\"", "button \"关闭\" focusable",
                           "text \"请点下面的安装按钮进行安装\"", "text \"安装盘\"",
                           "combobox \"安装盘\" = focusable focused", "button \"安装\" focusable",
                           "edit \"\" =agreement invisible readonly",
                           "button \"同意授权\" invisible", "progressbar \"\" =0% invisible"}));
}

TEST_F(AccessibleWindow, InstallingThenInstalled) {
  Ready();
  const Lines during = Install();
  ASSERT_EQ(during.size(), 9u);
  EXPECT_EQ(during[1], "button \"关闭\" unavailable");
  EXPECT_EQ(during[2], "text \"正在安装系统，请稍候......\"");
  EXPECT_EQ(during[5], "button \"安装\" unavailable");
  EXPECT_TRUE(during[8].starts_with("progressbar \"\" =") && during[8] != "progressbar \"\" =0%")
      << during[8];
  const Lines after = Tree();
  ASSERT_EQ(after.size(), 9u);
  EXPECT_EQ(after[1], "button \"关闭\" focusable");
  EXPECT_EQ(after[2], "text \"系统已安装完成\"");
  EXPECT_EQ(after[5], "button \"安装\" unavailable");
  EXPECT_EQ(after[8], "progressbar \"\" =100%");
  EXPECT_EQ(toolkit.messages, Lines{});
}

// Tab and Shift+Tab go through every control that can take the focus, drawn Install included,
// and Space presses the focused drawn button as a click does.
TEST_F(AccessibleWindow, TabReachesEveryUsableControlAndSpacePresses) {
  Ready();
  HWND window = FindWindowW(win32::kMainWindowClass, nullptr);
  ASSERT_TRUE(window);
  auto focused = [] {
    std::string found;
    for (const std::string& line : Tree())
      if (line.ends_with(" focused")) found += line + ";";
    return found;
  };
  Lines order;
  for (int press = 0; press < 4; ++press) {
    SendMessageW(window, win32::kTabKey, 0, 0);
    order.push_back(focused());
  }
  SendMessageW(window, win32::kTabKey, 1, 0);
  order.push_back(focused());
  EXPECT_EQ(order,
            (Lines{"button \"安装\" focusable focused;", "button \"关闭\" focusable focused;",
                   "combobox \"安装盘\" = focusable focused;", "button \"安装\" focusable focused;",
                   "combobox \"安装盘\" = focusable focused;"}));
  SendMessageW(window, win32::kTabKey, 0, 0);
  ASSERT_EQ(focused(), "button \"安装\" focusable focused;");
  SendMessageW(GetFocus(), WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Tree()[2], "text \"系统已安装完成\"");
}

// What readers are told as the window changes, on the panel that holds the drawn controls:
// Agree hidden, Install enabled, the display's new text, the bar shown and moving.
std::vector<std::pair<DWORD, long>>* told = nullptr;

void CALLBACK Told(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  if (told && object == OBJID_CLIENT &&
      window == FindWindowExW(FindWindowW(win32::kMainWindowClass, nullptr), nullptr,
                              L"InstallerPanel", nullptr))
    told->emplace_back(event, child);
}

TEST_F(AccessibleWindow, ChangesOfDrawnControlsAreToldToReaders) {
  std::vector<std::pair<DWORD, long>> events;
  told = &events;
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_VALUECHANGE, nullptr, &Told,
                                       GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_TRUE(hook);
  Ready();
  toolkit.ProcessMessages();
  Install();
  toolkit.ProcessMessages();
  UnhookWinEvent(hook);
  told = nullptr;
  auto seen = [&](DWORD event, long child) {
    return std::find(events.begin(), events.end(), std::make_pair(event, child)) != events.end();
  };
  // Children by number: 2 the display, 5 Install, 7 Agree, 8 the bar.
  EXPECT_TRUE(seen(EVENT_OBJECT_HIDE, 7));
  EXPECT_TRUE(seen(EVENT_OBJECT_STATECHANGE, 5));
  EXPECT_TRUE(seen(EVENT_OBJECT_NAMECHANGE, 2));
  EXPECT_TRUE(seen(EVENT_OBJECT_SHOW, 8));
  EXPECT_TRUE(seen(EVENT_OBJECT_VALUECHANGE, 8));
}

TEST_F(AccessibleWindow, Stopped) {
  Ready();
  os.extraction = {std::nullopt, std::nullopt};
  Install();
  ASSERT_EQ(toolkit.messages.size(), 1u);
  const Lines after = Tree();
  ASSERT_EQ(after.size(), 9u);
  EXPECT_EQ(after[1], "button \"关闭\" focusable");
  EXPECT_EQ(after[2], "text \"正在安装系统，请稍候......\"");
  EXPECT_TRUE(after[8].starts_with("progressbar \"\" =") && after[8].ends_with("unavailable") &&
              !after[8].starts_with("progressbar \"\" =100%"))
      << after[8];
}

}  // namespace
