/*
 * Checks that ui::ParseLayout turns layout text into a WindowDescription. The stored "TMAIN" text
 * held by a doubles::RecordingToolkit is parsed, and its window properties, controls in creation
 * order, and button and panel styles are compared field by field. A parameterised table appends
 * each faulty snippet to a five-line valid form block, kForm, and expects a base::Failure whose
 * whole message names the exact faulty line. Two further tests cover the separate naming of button
 * and panel styles and a layout with no form block.
 */
#include <gtest/gtest.h>

#include "base/failure.h"
#include "tests/test_window.h"
#include "ui/layout_parser.h"

namespace {

// Each call builds a fresh RecordingToolkit and parses again, so no parsed state is shared between
// tests; stored_texts.at throws std::out_of_range if "TMAIN" is absent, failing the test with an
// exception rather than a mismatch.
ui::WindowDescription StoredLayout() {
  doubles::RecordingToolkit toolkit;
  return ui::ParseLayout(toolkit.stored_texts.at("TMAIN"));
}

TEST(StoredLayout, Window) {
  const ui::WindowDescription window = StoredLayout();
  EXPECT_EQ(window.class_name, "TMain");
  EXPECT_EQ(window.caption, "安装向导");
  // Comparing pairs makes a failure print both coordinates together.
  EXPECT_EQ(std::make_pair(window.left, window.top), std::make_pair(343, 206));
  EXPECT_EQ(std::make_pair(window.client_width, window.client_height), std::make_pair(533, 332));
  EXPECT_EQ(window.border, ui::BorderStyle::Single);
  EXPECT_TRUE(window.system_menu);
  EXPECT_FALSE(window.minimize_box || window.maximize_box);
  // The font is compared as one value: face name, size 16, charset, two flags and an opaque black
  // colour (alpha 255).
  EXPECT_EQ(window.font, (ui::Font{"微软雅黑", 16, "gb2312", true, true, {0, 0, 0, 255}}));
  // ASSERT stops the test before events[0] is read when the list is empty.
  ASSERT_EQ(window.events.size(), 1u);
  EXPECT_EQ(window.events[0].handler, "FormCreate");
}

// One row per control; an empty handler string means the control must have no events at all.
struct Expected {
  const char* name;
  ui::ControlKind kind;
  int left, top, width, height;
  const char* caption;
  bool visible;
  const char* handler;  // "" : none
};

TEST(StoredLayout, ControlsInCreationOrder) {
  using K = ui::ControlKind;
  // Rows follow the order window.controls must keep. BCPanel1 comes first because every other
  // control except Timer1 names it as parent, and the ParentNotPanel case below requires a parent
  // to be a panel defined earlier.
  const Expected expected[] = {
      {"BCPanel1", K::TBCPanel, 0, 0, 533, 332, "", true, ""},
      {"btnClose", K::TBCButtonFocus, 96, 280, 67, 33, "关闭", false, "btnCloseClick"},
      {"BCButton1", K::TBCButton, 2, 0, 531, 248, "请点下面的安装按钮进行安装", true, ""},
      {"Label1", K::TLabel, 384, 283, 48, 21, "安装盘", true, ""},
      {"edtDisk", K::TComboBox, 440, 280, 80, 29, "", true, "edtDiskKeyPress"},
      {"btnInstall", K::TBCButton, 16, 280, 73, 33, "安装", true, "btnInstallClick"},
      {"Memo1", K::TMemo, 1, 1, 531, 247, "", true, ""},
      {"btnAgree", K::TBCButton, 8, 280, 89, 33, "同意", true, "btnAgreeClick"},
      {"ProgressBar1", K::TProgressBar, 66, 160, 400, 16, "", false, ""},
      {"Timer1", K::TTimer, 0, 0, 0, 0, "", true, "Timer1Timer"}};
  const ui::WindowDescription window = StoredLayout();
  // ASSERT rather than EXPECT, so controls[i] below is never read past the end when the counts
  // differ.
  ASSERT_EQ(window.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ui::ControlDescription& c = window.controls[i];
    const Expected& e = expected[i];
    // Adds the control's name to every failure reported in this iteration, since the row index
    // alone would not say which control failed.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(std::tie(c.left, c.top, c.width, c.height),
              std::tie(e.left, e.top, e.width, e.height));
    EXPECT_EQ(c.caption, e.caption);
    EXPECT_EQ(c.visible, e.visible);
    EXPECT_TRUE(c.enabled);
    // Only the first event's handler is compared; a control with no events maps to "", matching
    // the table's no-handler marker.
    EXPECT_EQ(c.events.empty() ? "" : c.events[0].handler, e.handler);
    // The panel is itself the parent and the timer is not checked for one; every other control
    // must sit on BCPanel1.
    if (c.kind != K::TBCPanel && c.kind != K::TTimer) {
      EXPECT_EQ(c.parent, "BCPanel1");
    }
  }
  // Find returns a pointer to the named control, dereferenced here on the strength of the name
  // checks above.
  const ui::ControlDescription& box = *window.Find("edtDisk");
  EXPECT_EQ(box.item_height, 21);
  EXPECT_TRUE(box.editable);
  // edtDisk and Memo1 carry tab orders 1 and 2.
  EXPECT_EQ(box.tab_order, 1);
  const ui::ControlDescription& memo = *window.Find("Memo1");
  EXPECT_FALSE(memo.border);
  EXPECT_TRUE(memo.vertical_scroll_bar);
  EXPECT_EQ(memo.tab_order, 2);
  // The memo's caption stays empty in the table; its text is named by a resource instead.
  EXPECT_EQ(memo.text_resource, "AGREEMENT");
  EXPECT_TRUE(window.Find("btnClose")->tab_stop);
  EXPECT_EQ(window.Find("Timer1")->interval, 1000);
  EXPECT_EQ(window.Find("ProgressBar1")->max, 1000);
}

TEST(StoredLayout, Styles) {
  const ui::WindowDescription window = StoredLayout();
  // hover and pressed share a text size of 0, unlike normal's 16.
  const ui::ButtonFace normal{
      {0x3B, 0x59, 0x98, 255}, {0x3B, 0x59, 0x98, 255}, {0xFF, 0xFF, 0xFF, 255}, 16, true};
  const ui::ButtonFace hover{
      {0x4B, 0x67, 0xA1, 255}, {0x4B, 0x67, 0xA1, 255}, {0x2A, 0x42, 0x80, 255}, 0, true};
  const ui::ButtonFace pressed{
      {0xFF, 0xFF, 0xFF, 255}, {0, 0, 0, 255}, {0x2A, 0x42, 0x80, 255}, 0, true};
  // Both styles must exist before they are dereferenced on the next lines.
  ASSERT_TRUE(window.FindButtonStyle("button") && window.FindButtonStyle("display"));
  EXPECT_EQ(*window.FindButtonStyle("button"), (ui::ButtonStyle{normal, hover, pressed, 1}));
  // "display" differs from "button" only in the normal face: text colour #FF0000 and size 24;
  // hover, pressed and the trailing 1 are the same.
  ui::ButtonFace red = normal;
  red.text = {0xFF, 0, 0, 255};
  red.text_size = 24;
  EXPECT_EQ(*window.FindButtonStyle("display"), (ui::ButtonStyle{red, hover, pressed, 1}));
  EXPECT_EQ(window.Find("BCButton1")->style, "display");
  for (const char* button : {"btnClose", "btnInstall", "btnAgree"})
    EXPECT_EQ(window.Find(button)->style, "button") << button;

  // The style is looked up through the panel control's own style name, so the link from control to
  // style is checked too.
  const ui::PanelStyle* found = window.FindPanelStyle(window.Find("BCPanel1")->style);
  ASSERT_TRUE(found);
  const ui::PanelStyle& panel = *found;
  // Layout syntax puts the split percent between the second and third stops, e.g. "gradient
  // #F5FAFF #E6F0FA 50 #DCE6F4 #DDE9F7".
  EXPECT_EQ(panel.gradient[0], (ui::Color{0xF5, 0xFA, 0xFF, 255}));
  EXPECT_EQ(panel.gradient[1], (ui::Color{0xE6, 0xF0, 0xFA, 255}));
  EXPECT_EQ(panel.gradient[2], (ui::Color{0xDC, 0xE6, 0xF4, 255}));
  EXPECT_EQ(panel.gradient[3], (ui::Color{0xDD, 0xE9, 0xF7, 255}));
  EXPECT_EQ(panel.gradient_split_percent, 50);
  // border and light carry opacity 200; the Opacity case below bounds it to 0..255.
  EXPECT_EQ(panel.border, (ui::Color{0xA0, 0xAF, 0xC3, 200}));
  EXPECT_EQ(panel.light, (ui::Color{0xFF, 0xFF, 0xFF, 200}));
  EXPECT_EQ(panel.bevel_outer, ui::Bevel::Raised);
  EXPECT_EQ(panel.bevel_width, 1);
  EXPECT_EQ(panel.bevel_inner, ui::Bevel::None);
}

// A small layout with one fault each; the message must name the faulty line.
struct Fault {
  const char* name;
  const char* layout;
  const char* message;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const Fault& value, std::ostream* out) { *out << value.name; }

constexpr char kForm[] =
    "form TMain\n"
    "  caption \"x\"\n"
    "  position 0 0\n"
    "  client-size 10 10\n"
    "  font \"f\" 16 gb2312 variable draft #000000\n";

class FaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTest, NamesTheLine) {
  // Each snippet is appended to kForm, so a layout holding only the snippet would also fail for a
  // missing form block.
  std::string layout = std::string(kForm) + GetParam().layout;
  try {
    ui::ParseLayout(layout);
    // Reached only if ParseLayout returned without throwing.
    FAIL() << "accepted";
  } catch (const base::Failure& error) {
    // The whole message must match, line number included, not just contain the reason.
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FaultTest,
    ::testing::Values(
        Fault{"UnknownKind", "\ncontrol b TButton\n  bounds 0 0 1 1\n",
              "窗口布局第 7 行：未知的控件类型 TButton"},
        Fault{"UnknownKey", "control l TLabel\n  bounds 0 0 1 1\n  colour red\n",
              "窗口布局第 8 行：未知的属性 colour"},
        Fault{"KeyOfAnotherKind", "control l TLabel\n  bounds 0 0 1 1\n  on-click x\n",
              "窗口布局第 8 行：未知的属性 on-click"},
        Fault{"MissingBounds", "control l TLabel\n  caption \"a\"\n",
              "窗口布局第 6 行：缺少属性 bounds"},
        Fault{"MissingInterval", "control t TTimer\n  enabled true\n",
              "窗口布局第 6 行：缺少属性 interval"},
        Fault{"BadNumber", "control l TLabel\n  bounds 0 0 1 x1\n",
              "窗口布局第 7 行：属性 bounds 应为整数：x1"},
        Fault{"BadColour", "panel-style p\n  gradient #F5FAFF #E6F0F 50 #DCE6F4 #DDE9F7\n",
              "窗口布局第 7 行：属性 gradient 应为颜色 #RRGGBB：#E6F0F"},
        Fault{"UnknownStyle", "control p TBCPanel\n  bounds 0 0 1 1\n  style nowhere\n",
              "窗口布局第 6 行：未知的样式 nowhere"},
        Fault{"UnterminatedString", "control l TLabel\n  caption \"a\n",
              "窗口布局第 7 行：引号没有结束"},
        Fault{"DuplicateKey", "control l TLabel\n  bounds 0 0 1 1\n  bounds 0 0 1 1\n",
              "窗口布局第 8 行：属性 bounds 重复"},
        Fault{"UnknownBlock", "menu m\n", "窗口布局第 6 行：未知的块 menu"},
        Fault{"TooManyValues", "control l TLabel\n  bounds 0 0 1 1 1\n",
              "窗口布局第 7 行：属性 bounds 的值过多"},
        Fault{"DuplicateForm", "form B\n", "窗口布局第 6 行：form 块重复"},
        Fault{"HeaderNames", "control l\n", "窗口布局第 6 行：control 块的标题应有 2 个名称"},
        Fault{"DuplicateControl", "control l TLabel\n  bounds 0 0 1 1\ncontrol l TLabel\n",
              "窗口布局第 8 行：控件 l 重复"},
        // Reported at the second block's header, once its properties are read.
        Fault{"DuplicateStyle",
              "panel-style p\n  gradient #000000 #000000 50 #000000 #000000\n"
              "panel-style p\n  gradient #000000 #000000 50 #000000 #000000\n",
              "窗口布局第 8 行：样式 p 重复"},
        Fault{"MissingValue", "control l TLabel\n  bounds 0 0 1\n",
              "窗口布局第 7 行：属性 bounds 缺少值"},
        Fault{"QuotedWord", "control l TLabel\n  bounds 0 0 1 1\n  parent \"p\"\n",
              "窗口布局第 8 行：属性 parent 的值不应加引号：\"p\""},
        Fault{"UnquotedString", "control l TLabel\n  bounds 0 0 1 1\n  caption a\n",
              "窗口布局第 8 行：属性 caption 的值应加引号：a"},
        Fault{"InvalidChoice", "control l TLabel\n  bounds 0 0 1 1\n  visible yes\n",
              "窗口布局第 8 行：属性 visible 的值无效：yes"},
        Fault{"NumberOutOfRange", "control l TLabel\n  bounds 0 0 1 2147483648\n",
              "窗口布局第 7 行：属性 bounds 应为整数：2147483648"},
        Fault{"ExpectedWord", "button-style s\n  normal background #000000 edge #000000\n",
              "窗口布局第 7 行：属性 normal 此处应为 border"},
        Fault{"Opacity",
              "panel-style p\n  gradient #000000 #000000 50 #000000 #000000\n"
              "  border #000000 256\n",
              "窗口布局第 8 行：不透明度应在 0 到 255 之间"},
        Fault{
            "ParentNotPanel",
            "control a TLabel\n  bounds 0 0 1 1\ncontrol b TLabel\n  parent a\n  bounds 0 0 1 1\n",
            "窗口布局第 8 行：父控件 a 应为此前定义的面板"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });

// Button and panel styles are named apart: one name may serve one of each.
TEST(StoredLayout, StyleNamesPerKind) {
  // One name, "s", serves a panel style and a button style; the panel uses it through "style s",
  // and so does the button placed on that panel.
  const ui::WindowDescription window = ui::ParseLayout(
      std::string(kForm) +
      "panel-style s\n  gradient #000000 #000000 40 #000000 #000000\n"
      "button-style s\n"
      "  normal background #000000 border #000000 text #000000 size 1\n"
      "  hover background #000000 border #000000 text #000000 size 2\n"
      "  pressed background #000000 border #000000 text #000000 size 3\n"
      "control p TBCPanel\n  bounds 0 0 1 1\n  style s\n"
      "control b TBCButton\n  parent p\n  bounds 0 0 1 1\n  caption \"c\"\n  style s\n");
  // One entry each: the second "s" neither replaces the first nor counts as a duplicate.
  EXPECT_EQ(window.panel_styles.size(), 1u);
  EXPECT_EQ(window.button_styles.size(), 1u);
  ASSERT_TRUE(window.FindPanelStyle("s") && window.FindButtonStyle("s"));
  // 40 and pressed size 3 show that each lookup returns its own kind's style rather than the
  // other.
  EXPECT_EQ(window.FindPanelStyle("s")->gradient_split_percent, 40);
  EXPECT_EQ(window.FindButtonStyle("s")->pressed.text_size, 3);
}

// Reported at the layout's last line, where the block could still have come.
TEST(StoredLayout, MissingFormBlock) {
  try {
    // The empty line after bounds does not push the reported line past 2.
    ui::ParseLayout("control l TLabel\n  bounds 0 0 1 1\n\n");
    FAIL() << "accepted";
  } catch (const base::Failure& error) {
    EXPECT_EQ(std::string(error.what()), "窗口布局第 2 行：缺少 form 块");
  }
}

}  // namespace
