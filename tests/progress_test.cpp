// The progress bar and the taskbar button while an installation runs: the bar grows and never
// goes back, moves at least every 2 s, is full exactly when "系统已安装完成" shows, and on every
// road that stops it stays short of full, with the taskbar button in the error state while the
// stop is told.
#include "install/progress.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "tests/doubles/test_archive.h"
#include "tests/test_window.h"

namespace {

using doubles::Fault;

// A machine with drives C and D and a window ready to install. The bar ticks twice a second
// while it runs, which ends any wait on the window's messages: the pointer's input every
// 500 ms stands for the ticks.
struct Installing : doubles::TestWindow {
  Installing() {
    os.AddDrive("c:");
    os.AddDrive("d:");
    static const std::map<std::string, std::string> resources = doubles::ProgramResources();
    os.resources = resources;
    os.input_every_ms = 500;
    Open();
    Agree();
  }

  // Presses Install, noting at every pump and every message how the bar, the display and the
  // taskbar stand.
  void Install() {
    toolkit.during_pump = [this] { Look(); };
    toolkit.on_message = [this](const std::string&) {
      ++messages;
      if (toolkit.taskbar.empty() || toolkit.taskbar.back() != ui::TaskbarState::Error)
        broken.push_back("a message shown without the taskbar's error state");
      const int shown = toolkit.taskbar_values.empty() ? 0 : toolkit.taskbar_values.back();
      if (shown != bar().position)
        broken.push_back("the taskbar does not show the bar's share while a message waits");
    };
    pressed = clock.now();
    toolkit.Click("btnInstall");
    toolkit.during_pump = nullptr;
    toolkit.on_message = nullptr;
    Look();
  }

  void Look() {
    const bool full = bar().position == bar().max;
    const bool installed = (*this)["BCButton1"].caption == ui::kInstalledText;
    if (full != installed) broken.push_back("the bar full without the installed text, or not");
    if (bar().position > 0 && !bar().visible) broken.push_back("the bar hidden while it moves");
    if (samples.empty() || samples.back().second != bar().position)
      samples.emplace_back(clock.now(), bar().position);
  }

  doubles::ControlState& bar() { return (*this)["ProgressBar1"]; }

  // The bar's position at the moment.
  int PositionAt(std::uint64_t moment) const {
    int position = 0;
    for (const auto& [when, at] : samples)
      if (when <= moment) position = at;
    return position;
  }

  // The longest time the bar stood still from Install to its last move.
  std::uint64_t LongestStill() const {
    std::uint64_t longest = 0, since = pressed;
    for (const auto& [moment, position] : samples) {
      longest = std::max(longest, moment - since);
      since = moment;
    }
    return longest;
  }

  // What every run keeps: the bar only grows, the taskbar button shows each share the bar
  // shows, out of the bar's whole.
  void ExpectSound() {
    EXPECT_EQ(broken, std::vector<std::string>{});
    const std::vector<int>& positions = bar().positions;
    for (std::size_t i = 1; i < positions.size(); ++i)
      EXPECT_GT(positions[i], positions[i - 1]) << "the bar went back or stood at " << i;
    EXPECT_EQ(toolkit.taskbar_values, positions);
    if (!positions.empty()) {
      EXPECT_EQ(toolkit.taskbar_whole, bar().max);
    }
  }

  std::uint64_t pressed = 0;
  int messages = 0;
  std::vector<std::string> broken;
  std::vector<std::pair<std::uint64_t, int>> samples;  // (moment, position) at each change
};

TEST(Progress, HiddenUntilInstallThenGrowsEvery2SecondsAndFillsWithTheInstalledText) {
  Installing w;
  // As with the real payload, the setup program comes with the extraction.
  w.os.extraction = {1'500, 2'000};
  EXPECT_FALSE(w.bar().visible);
  EXPECT_EQ(w.bar().max, static_cast<int>(install::kWholeShare));
  w.Install();
  ASSERT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  w.ExpectSound();
  EXPECT_EQ(w.bar().position, w.bar().max);
  EXPECT_TRUE(w.bar().visible);
  EXPECT_TRUE(w.bar().enabled);
  EXPECT_GT(w.bar().positions.size(), 40u);
  EXPECT_LE(w.LongestStill(), 2'000u);
  EXPECT_EQ(w.messages, 0);
}

// The extraction's files found in place move the bar before the wait after the folder has
// passed: half the extraction's share comes with them.
TEST(Progress, TheExtractedFilesCountAsSoonAsTheyAreInPlace) {
  Installing w;
  w.os.extraction = {1'500, 1'500};
  w.Install();
  // The stand-in extraction's files appear 1.5 s after its script starts, which is soon after
  // the click.
  const int at_folder = w.PositionAt(w.pressed + 1'500 + 2 * install::kExtractionLookMs);
  const int extraction_half = static_cast<int>(install::kStageShares[1] / 2);
  EXPECT_GE(at_folder, static_cast<int>(install::kStageShares[0]) + extraction_half);
  EXPECT_LT(at_folder, static_cast<int>(install::kStageShares[0] + install::kStageShares[1]));
}

struct Stop {
  const char* name;
  std::function<void(Installing&)> arrange;
  bool message = true;  // the stop is told in a message box
};

// Roads on which the installation stops, from before anything is written to the end.
const Stop kStops[] = {
    {"the chosen disk is missing", [](Installing& w) { w.toolkit.Choose("edtDisk", "g:\\"); }},
    {"the extraction ends without its folder",
     [](Installing& w) {
       w.os.extraction = {std::nullopt, std::nullopt};
     }},
    {"the setup program never appears",
     [](Installing& w) {
       w.os.extraction = {1'500, std::nullopt};
     }},
    {"the disk is full", [](Installing& w) { w.os.capacity["d:"] = 4096; }},
    {"the extraction hangs",
     [](Installing& w) {
       w.os.extraction = {std::nullopt, std::nullopt};
       w.os.extraction.hangs = true;
     }},
};

class ProgressOnAStop : public ::testing::TestWithParam<Stop> {};

TEST_P(ProgressOnAStop, StaysShortOfFullDisabledWithTheErrorShownOnTheTaskbar) {
  Installing w;
  GetParam().arrange(w);
  w.Install();
  EXPECT_NE(w["BCButton1"].caption, ui::kInstalledText);
  w.ExpectSound();
  EXPECT_LT(w.bar().position, w.bar().max);
  EXPECT_FALSE(w.bar().enabled) << "the stopped bar looks as if it ran";
  EXPECT_EQ(w.messages, GetParam().message ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, ProgressOnAStop, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<Stop>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// Every operation of a fresh installation failing in turn, as it throws: whatever the run
// comes to, the bar never goes back, is full only when the installation completed, and the
// taskbar shows the error while the failure is told.
TEST(Progress, EveryFailingOperationLeavesTheBarSound) {
  std::size_t calls = 0;
  {
    Installing counted;
    counted.plan.Arm();
    counted.Install();
    counted.plan.Disarm();
    calls = counted.plan.calls().size();
  }
  ASSERT_GT(calls, 50u);
  for (std::uint64_t k = 1; k <= calls; ++k) {
    Installing w;
    w.plan.Arm(k, Fault::kThrows);
    try {
      w.Install();
    } catch (const std::exception&) {
      // A failure the window lets through is the fault injection's to report.
    }
    w.plan.Disarm();
    SCOPED_TRACE(testing::Message() << "call " << k << " failing: "
                                    << (w.plan.failed() ? w.plan.failed()->operation : ""));
    w.ExpectSound();
    if (w["BCButton1"].caption != ui::kInstalledText) {
      EXPECT_LT(w.bar().position, w.bar().max);
    }
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
