/*
 * Runs the whole installer through RunInstaller with a recording toolkit, an in-memory system and
 * a virtual clock; the user's actions are callbacks queued on `toolkit.user` that the toolkit runs
 * from its message loop. One Machine can be shared by two Program objects, so a test can start a
 * second copy from inside the first copy's loop and see how the two settle the single-copy claim.
 * The remaining tests cover exit codes, the icon, the window count, the agreement text, and stored
 * layouts that are damaged: each must give exactly one message and exit code 1.
 */
#include "app/application.h"

#include <gtest/gtest.h>

#include "install/failure_texts.h"
#include "tests/test_window.h"

namespace {

// The machine's one claim, shared by every copy started on it.
struct Machine {
  // Claim tests and sets this flag. Only the destructor of the copy that set it clears it, so a
  // later Program on the same Machine can claim again.
  bool claimed = false;
  bool window_shown = false;  // the claiming copy has its window up
  // Counts the ShowOtherCopy calls that found a window to bring forward. The second-copy test
  // expects 1 when the window is up and 0 when it is not.
  int brought_forward = 0;
};

class FakeSingleCopy : public app::SingleCopy {
 public:
  explicit FakeSingleCopy(Machine& machine) : machine_(machine) {}
  // Only the copy that won the claim releases it, so destroying a losing copy never frees the
  // winner's claim.
  ~FakeSingleCopy() {
    if (claimed_) machine_.claimed = false;
  }
  bool Claim() override {
    if (machine_.claimed) return false;
    // The chained assignment sets both the machine's flag and this copy's own flag, and yields
    // true.
    return machine_.claimed = claimed_ = true;
  }
  // Fails when the claiming copy has no window yet. The test expects the second copy then to show
  // the already-running text instead.
  bool ShowOtherCopy() override {
    if (!machine_.window_shown) return false;
    ++machine_.brought_forward;
    return true;
  }

 private:
  Machine& machine_;
  bool claimed_ = false;
};

struct Program {
  explicit Program(Machine& machine) : copy(machine) {}
  // The default Program uses its own Machine. `own` is declared before `copy`, so it is built
  // first and destroyed last; `copy`'s destructor writes to the machine, so `own` must not be
  // moved below it.
  Program() : Program(own) {}
  Machine own;
  doubles::VirtualClock clock;
  // The toolkit and the system share one clock, which is declared before both so it exists when
  // they take it.
  doubles::RecordingToolkit toolkit{&clock};
  doubles::MemorySystem os{clock};
  FakeSingleCopy copy;
  // Returns the installer's exit code.
  int Start() { return app::RunInstaller(toolkit, os, copy); }
};

// A second copy started while the first runs ends at once with exit code 0, having created no
// window and written nothing; the first one goes on.
TEST(Application, SecondCopyGivesWayToTheFirst) {
  // With the window up, the second copy silently brings the first forward. Without a window, it
  // shows the already-running text.
  for (const bool window_up : {true, false}) {
    SCOPED_TRACE(window_up ? "the first copy's window is up" : "the first copy has no window yet");
    Machine machine;
    machine.window_shown = window_up;
    Program first(machine);
    // The second copy runs inside the first copy's message loop, so the first copy still holds the
    // claim when the second tries for it.
    first.toolkit.user.push_back([&] {
      Program second(machine);
      second.os.AddDrive("d:");
      EXPECT_EQ(second.Start(), 0);
      EXPECT_EQ(second.toolkit.windows_created, 0);
      EXPECT_TRUE(second.os.log.empty());
      EXPECT_EQ(machine.brought_forward, window_up ? 1 : 0);
      EXPECT_EQ(second.toolkit.messages,
                window_up ? std::vector<std::string>{}
                          : std::vector<std::string>{install::kAlreadyRunningText});
      // Ends the first copy's loop so that `first.Start()` returns.
      first.toolkit.PressCloseBox();
    });
    EXPECT_EQ(first.Start(), 0);
    EXPECT_EQ(first.toolkit.windows_created, 1);
  }
}

TEST(Application, CloseAfterAgreementEndsWithExitCodeZero) {
  Program run;
  // Ten ticks finish the countdown so Agree accepts. One tick after Agree, Close appears, so the
  // last click can reach it.
  for (int tick = 0; tick < 10; ++tick) run.toolkit.user.push_back([&] { run.toolkit.Tick(); });
  run.toolkit.user.push_back([&] { run.toolkit.Click("btnAgree"); });
  run.toolkit.user.push_back([&] { run.toolkit.Tick(); });
  // Click returns the control that took the click, so getting `btnClose` back means nothing covers
  // it.
  run.toolkit.user.push_back([&] { EXPECT_EQ(run.toolkit.Click("btnClose"), "btnClose"); });
  EXPECT_EQ(run.Start(), 0);
  EXPECT_EQ(run.toolkit.icon, "MAINICON");
  EXPECT_EQ(run.toolkit.windows_created, 1);
  EXPECT_TRUE(run.toolkit.terminated);
  EXPECT_TRUE(run.toolkit.messages.empty());
}

TEST(Application, CloseBoxAtStartEndsWithExitCodeZero) {
  Program run;
  // Closing is allowed before any tick has run.
  run.toolkit.user.push_back([&] { EXPECT_TRUE(run.toolkit.PressCloseBox()); });
  EXPECT_EQ(run.Start(), 0);
}

// The first user action runs before any timer tick, so Agree still shows its caption without a
// count.
TEST(Application, NoTimerTickBeforeCreation) {
  Program run;
  bool looked = false;
  run.toolkit.user.push_back([&] {
    looked = true;
    EXPECT_EQ(run.toolkit.state("btnAgree").caption, "同意");
    run.toolkit.Terminate();
  });
  run.Start();
  EXPECT_TRUE(looked) << "the window never ran its message loop";
}

// Each case has a name for the test's title, damage applied to the stored texts before Start, and
// the single message expected.
struct BrokenProgramFile {
  const char* name;
  std::function<void(doubles::RecordingToolkit&)> damage;
  std::string message;
};

// gtest prints a case by its name.
void PrintTo(const BrokenProgramFile& value, std::ostream* out) { *out << value.name; }

class BrokenProgramFileTest : public ::testing::TestWithParam<BrokenProgramFile> {};

TEST_P(BrokenProgramFileTest, IsReportedAndNoWindowRuns) {
  Program run;
  // The damage is applied before Start, so the installer reads the layout already damaged.
  GetParam().damage(run.toolkit);
  EXPECT_EQ(run.Start(), 1);
  ASSERT_EQ(run.toolkit.messages.size(), 1u);
  EXPECT_EQ(run.toolkit.messages[0], GetParam().message);
}

// Edits the stored TMAIN layout in place, at the first occurrence of `from`. If `from` is missing,
// the ASSERT marks the test failed and returns without an edit, so a changed layout cannot let a
// case pass unnoticed.
void Replace(doubles::RecordingToolkit& toolkit, const std::string& from, const std::string& to) {
  std::string& layout = toolkit.stored_texts.at("TMAIN");
  std::size_t at = layout.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  layout.replace(at, from.size(), to);
}

// Returns the 1-based line of the first occurrence of `what` by counting the newlines before it.
// For example, text "a\nb" with `what` "b" gives 2. `what` must occur in `text`.
int LineOf(const std::string& text, const std::string& what) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + text.find(what), '\n'));
}

// The line number is taken from a fresh toolkit's undamaged layout, so the expected messages
// follow the layout as stored.
std::string AtLine(const std::string& what, const std::string& message) {
  doubles::RecordingToolkit toolkit;
  return "窗口布局第 " + std::to_string(LineOf(toolkit.stored_texts.at("TMAIN"), what)) + " 行：" +
         message;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenProgramFileTest,
    ::testing::Values(
        BrokenProgramFile{"NoStoredLayout", [](auto& t) { t.stored_texts.erase("TMAIN"); },
                          "窗口类 TMain 没有存储的布局"},
        BrokenProgramFile{"UnknownField",
                          [](auto& t) { Replace(t, "control Label1 ", "control Label2 "); },
                          AtLine("control Label1 ", "未知的字段 Label2")},
        BrokenProgramFile{"UnknownHandler",
                          [](auto& t) { Replace(t, "on-click btnAgreeClick", "on-click Agree"); },
                          AtLine("on-click btnAgreeClick", "未知的处理程序 Agree")},
        BrokenProgramFile{"KindOfAnotherField",
                          [](auto& t) {
                            // Turns the control's kind into another kind, which does not match the
                            // field's type.
                            Replace(t, "control btnAgree TBCButton",
                                    "control btnAgree TBCButtonFocus");
                          },
                          AtLine("control btnAgree ", "控件 btnAgree 与字段的类型不符")},
        BrokenProgramFile{"NoAgreementText", [](auto& t) { t.stored_texts.erase("AGREEMENT"); },
                          AtLine("control Memo1 ", "找不到文本 AGREEMENT")},
        BrokenProgramFile{"FieldWithoutControl",
                          [](auto& t) {
                            // Removes Label1's whole block. The missing control is then reported
                            // at the form's own line, not at a control's line.
                            Replace(t,
                                    "control Label1 TLabel\n  parent BCPanel1\n  bounds 384 283 "
                                    "48 21\n  caption \"安装盘\"\n",
                                    "");
                          },
                          AtLine("form TMain", "缺少字段 Label1 的控件")},
        BrokenProgramFile{
            "ClickBoundToKeyHandler",
            [](auto& t) { Replace(t, "on-click btnAgreeClick", "on-click edtDiskKeyPress"); },
            AtLine("on-click btnAgreeClick", "未知的处理程序 edtDiskKeyPress")}),
    [](const ::testing::TestParamInfo<BrokenProgramFile>& info) { return info.param.name; });

// The memo's text must equal the stored AGREEMENT text exactly.
TEST(Application, MemoHoldsTheAgreementText) {
  Program run;
  run.toolkit.user.push_back([&] { run.toolkit.Terminate(); });
  run.Start();
  const std::string& text = run.toolkit.window().Find("Memo1")->text;
  EXPECT_EQ(text, run.toolkit.stored_texts.at("AGREEMENT"));
  // Also checks for a fixed phrase, so that the comparison cannot pass with two empty texts.
  EXPECT_NE(text.find("许可协议"), std::string::npos);
}

}  // namespace
