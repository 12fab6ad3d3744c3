#include <gtest/gtest.h>

#include "tests/test_window.h"

namespace {

struct Moment {
  int ticks;
  const char* agree_caption;
  bool agree_enabled;
  bool install_enabled;
};

void PrintTo(const Moment& value, std::ostream* out) { *out << value.ticks; }

class CountdownTest : public ::testing::TestWithParam<Moment> {};

TEST_P(CountdownTest, AgreeButtonAfterTicks) {
  doubles::TestWindow w;
  w.Open();
  const Moment& moment = GetParam();
  for (int tick = 0; tick < moment.ticks; ++tick) ASSERT_TRUE(w.toolkit.Tick());
  EXPECT_EQ(w["btnAgree"].caption, moment.agree_caption);
  EXPECT_EQ(w["btnAgree"].enabled, moment.agree_enabled);
  EXPECT_TRUE(w["btnAgree"].visible);
  EXPECT_EQ(w["btnInstall"].enabled, moment.install_enabled);
  EXPECT_FALSE(w["btnClose"].visible);
  EXPECT_TRUE(w["Memo1"].visible);
  EXPECT_EQ(w.toolkit.TimerRunning(), moment.ticks < 10);
  EXPECT_EQ(w.main->TickCount, moment.ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, CountdownTest,
    ::testing::Values(Moment{0, "同意", true, true}, Moment{1, "同意(10)", false, false},
                      Moment{2, "同意(9)", false, false}, Moment{5, "同意(6)", false, false},
                      Moment{9, "同意(2)", false, false}, Moment{10, "同意授权", true, false}),
    [](const ::testing::TestParamInfo<Moment>& info) {
      return "After" + std::to_string(info.param.ticks) + "Ticks";
    });

TEST(Countdown, NeverShowsOneAndStopsAtTen) {
  doubles::TestWindow w;
  w.Open();
  std::vector<std::string> captions;
  while (w.toolkit.Tick()) captions.push_back(w["btnAgree"].caption);
  EXPECT_EQ(captions.size(), 10u);
  EXPECT_EQ(std::count(captions.begin(), captions.end(), "同意(1)"), 0);
  EXPECT_EQ(w.main->Countdown, 0);
}

TEST(Countdown, ClickWhileCountingChangesNothing) {
  doubles::TestWindow w;
  w.Open();
  for (int ticks : {0, 4}) {
    SCOPED_TRACE(testing::Message() << "clicked after " << ticks << " ticks");
    while (w.main->TickCount < ticks) w.toolkit.Tick();
    // Before the first tick the button is enabled but the timer runs; later it is disabled.
    w.toolkit.Click("btnAgree");
    EXPECT_TRUE(w["btnAgree"].visible);
    EXPECT_TRUE(w["Memo1"].visible);
    EXPECT_TRUE(w.toolkit.TimerRunning());
  }
}

TEST(Countdown, InstallUsableOnlyOneTickAfterTheClick) {
  doubles::TestWindow w;
  w.Open();
  for (int tick = 0; tick < 10; ++tick) w.toolkit.Tick();
  w.clock.Advance(60'000);  // the user may wait any time
  EXPECT_EQ(w["btnAgree"].caption, "同意授权");

  EXPECT_EQ(w.toolkit.Click("btnAgree"), "btnAgree");
  EXPECT_FALSE(w["btnAgree"].visible);
  EXPECT_FALSE(w["Memo1"].visible);
  EXPECT_TRUE(w["BCButton1"].visible);
  EXPECT_EQ(w["BCButton1"].caption, "请点下面的安装按钮进行安装");
  EXPECT_TRUE(w["btnInstall"].visible);
  EXPECT_FALSE(w["btnInstall"].enabled);
  EXPECT_FALSE(w["btnClose"].visible);
  EXPECT_TRUE(w.toolkit.TimerRunning());
  EXPECT_EQ(w.toolkit.Click("btnInstall"), "");  // uncovered but still disabled

  ASSERT_TRUE(w.toolkit.Tick());
  EXPECT_TRUE(w["btnInstall"].enabled);
  EXPECT_TRUE(w["btnClose"].visible);
  EXPECT_TRUE(w["btnClose"].enabled);
  EXPECT_FALSE(w.toolkit.TimerRunning());
  EXPECT_FALSE(w.toolkit.Tick());  // nothing starts the timer again
}

TEST(Countdown, InstallIsCoveredByAgreeAtStart) {
  doubles::TestWindow w;
  w.Open();
  EXPECT_EQ(w.toolkit.Click("btnInstall"), "btnAgree");
  EXPECT_EQ(w.toolkit.Click("BCButton1"), "Memo1");
}

// What the user can see and what the program did: every control, the timer, the end of the
// program, the messages shown and the system's work.
std::string Snapshot(doubles::TestWindow& w) {
  std::string shown;
  for (const ui::ControlDescription& control : w.toolkit.window().controls) {
    const doubles::ControlState& state = w[control.name];
    shown += control.name + (state.enabled ? " on" : " off") +
             (state.visible ? " shown " : " hidden ") + state.caption + "\n";
  }
  shown += "ticks " + std::to_string(w.main->TickCount) + (w.toolkit.terminated ? " ended" : "");
  for (const std::string& text : w.toolkit.messages) shown += "\n" + text;
  for (const std::string& step : w.os.log) shown += "\n" + step;
  return shown;
}

struct EnterMoment {
  const char* name;
  int ticks;
  bool agreed;      // Agree clicked after the ticks
  int ticks_after;  // then this many more ticks
};

void PrintTo(const EnterMoment& value, std::ostream* out) { *out << value.name; }

class EnterTest : public ::testing::TestWithParam<EnterMoment> {
 protected:
  void Arrange(doubles::TestWindow& w) {
    w.Open();
    const EnterMoment& moment = GetParam();
    for (int tick = 0; tick < moment.ticks; ++tick) ASSERT_TRUE(w.toolkit.Tick());
    if (moment.agreed) {
      ASSERT_EQ(w.toolkit.Click("btnAgree"), "btnAgree");
    }
    for (int tick = 0; tick < moment.ticks_after; ++tick) ASSERT_TRUE(w.toolkit.Tick());
  }
};

// Enter does what a click does, on the control it goes to: the default button of the moment
// from the disk box or from no control, Close from Close, nothing from the agreement text. The
// twin window is clicked instead.
TEST_P(EnterTest, DoesWhatAClickOnItsButtonDoes) {
  for (const char* focus : {"edtDisk", "", "btnClose", "Memo1"}) {
    SCOPED_TRACE(testing::Message() << "focus on \"" << focus << "\"");
    doubles::TestWindow pressed, clicked;
    Arrange(pressed);
    Arrange(clicked);
    const std::string before = Snapshot(pressed);
    pressed.toolkit.PressEnter(focus);
    const std::string target = focus == std::string("btnClose") ? "btnClose"
                               : clicked["btnAgree"].visible    ? "btnAgree"
                                                                : "btnInstall";
    if (focus != std::string("Memo1")) clicked.toolkit.Click(target);
    EXPECT_EQ(Snapshot(pressed), Snapshot(clicked));
    if (focus == std::string("Memo1")) {
      EXPECT_EQ(Snapshot(pressed), before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, EnterTest,
    ::testing::Values(EnterMoment{"Created", 0, false, 0}, EnterMoment{"Tick1", 1, false, 0},
                      EnterMoment{"Tick9", 9, false, 0}, EnterMoment{"Tick10", 10, false, 0},
                      EnterMoment{"Agreed", 10, true, 0}, EnterMoment{"Ready", 10, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The table above compares Enter with clicks; here what those clicks do at the moments that
// matter, so that the comparison cannot pass on two windows that both did nothing.
TEST(Enter, AcceptsAfterTheCountdownThenInstalls) {
  doubles::TestWindow w;
  w.Open();
  w.toolkit.PressEnter("edtDisk");
  EXPECT_TRUE(w["Memo1"].visible);  // before the first tick: the timer runs
  for (int tick = 0; tick < 10; ++tick) w.toolkit.Tick();
  w.toolkit.PressEnter("edtDisk");
  EXPECT_FALSE(w["btnAgree"].visible);
  EXPECT_FALSE(w["Memo1"].visible);
  w.toolkit.PressEnter("");  // Install is uncovered but still disabled
  EXPECT_TRUE(w.os.log.empty());
  EXPECT_TRUE(w.toolkit.messages.empty());
  w.toolkit.Tick();
  w.toolkit.PressEnter("");
  EXPECT_FALSE(w["btnInstall"].enabled);
  EXPECT_FALSE(w.toolkit.messages.empty());  // this machine has nothing to install
  w.toolkit.PressEnter("btnClose");
  EXPECT_TRUE(w.toolkit.terminated);
}

}  // namespace
