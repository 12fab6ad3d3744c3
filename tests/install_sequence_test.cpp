#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "install/extraction.h"
#include "install/failure_texts.h"
#include "install/installation.h"
#include "tests/doubles/code_page_936.h"
#include "tests/doubles/test_archive.h"
#include "tests/install_paths.h"
#include "tests/test_window.h"

namespace {

using Paths = std::vector<std::string>;

using doubles::kExtracted;
using doubles::kTarget;
using doubles::T;
using doubles::X;

// A machine with drives C and D, the program file's resources, and a window ready to install.
struct Installation : doubles::TestWindow {
  Installation() {
    os.AddDrive("c:");
    os.AddDrive("d:");
    os.resources = doubles::ProgramResources();
    Open();
    Agree();
  }
  void Install() {
    WatchMessages();
    ASSERT_EQ(toolkit.Click("btnInstall"), "btnInstall");
  }
  // A payload the build stored, with its digest.
  void SetPayload(std::string payload) {
    os.resources["DUZOZUDIVSHA256"] = doubles::MemorySystem::DigestOf(payload);
    os.resources["DUZOZUDIV"] = std::move(payload);
  }
  // The files deleted, but for the bookkeeping of the earlier installation's files.
  Paths Deleted() const {
    Paths deleted;
    for (const std::string& path : os.Logged("delete"))
      if (!path.starts_with(T(install::kSetAsideFolder))) deleted.push_back(path);
    return deleted;
  }
  // How often the target folder was made: once for each installation.
  long MadeTargets() const {
    const Paths made = os.Logged("mkdir");
    return std::count_if(made.begin(), made.end(),
                         [](const std::string& path) { return path.ends_with(":\\duzozudiv\\"); });
  }
  // The file-system steps only, in order.
  Paths Steps() const {
    Paths steps;
    for (const std::string& entry : os.log)
      if (entry.rfind("resource", 0) != 0 && entry.rfind("release", 0) != 0 &&
          entry.rfind("probe", 0) != 0 && entry.rfind("read", 0) != 0 &&
          entry.rfind("walk", 0) != 0 && entry.rfind("hold", 0) != 0 &&
          entry.rfind("protect-entry", 0) != 0)
        steps.push_back(entry);
    return steps;
  }
  // Shows what the taskbar showed: busy first, the error state exactly while each message was
  // up, and nothing at the end, with the session free and the user called back.
  void ExpectTaskbarAfterStop(int messages) {
    std::vector<ui::TaskbarState>& shown = toolkit.taskbar;
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), ui::TaskbarState::Busy);
    EXPECT_EQ(shown.back(), ui::TaskbarState::None);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ui::TaskbarState::Error), messages);
    EXPECT_EQ(errors_seen, messages);
    EXPECT_GE(toolkit.calls_back, 1);
    EXPECT_FALSE(toolkit.session_block);
    EXPECT_TRUE(toolkit.QueryEndSession());
  }
  // Counts the messages shown while the taskbar button showed the error state.
  void WatchMessages() {
    std::function<void(const std::string&)> earlier = toolkit.on_message;
    toolkit.on_message = [this, earlier](const std::string& text) {
      if (!toolkit.taskbar.empty() && toolkit.taskbar.back() == ui::TaskbarState::Error)
        ++errors_seen;
      if (earlier) earlier(text);
    };
  }
  int errors_seen = 0;
  void ExpectStopped() {
    EXPECT_EQ((*this)["BCButton1"].caption, ui::kInstallingText);
    EXPECT_TRUE((*this)["btnClose"].enabled);
    EXPECT_FALSE((*this)["btnInstall"].enabled);
    EXPECT_EQ(toolkit.cursor, ui::Cursor::Default);
    EXPECT_EQ(os.open_resources, 0);
    EXPECT_TRUE(os.protected_folders.empty()) << "the folder's security was not given back";
  }
};

const Paths kTemporaryFiles = {T("duzozudiv.7z"), T("7z.dll"), T("7z.exe"),
                               T("un7zip_duzozudiv.bat")};

// Everything a run writes until the extraction starts.
const Paths kWrittenUntilExtraction = {"mkdir d:\\duzozudiv\\",
                                       "protect d:\\duzozudiv\\",
                                       "write " + T("duzozudiv.7z"),
                                       "write " + T("7z.dll"),
                                       "write " + T("7z.exe"),
                                       "save " + T("un7zip_duzozudiv.bat"),
                                       "mkdir " + T("previous\\"),
                                       "write " + T("previous\\new-entries.txt"),
                                       "open " + T("un7zip_duzozudiv.bat")};

Paths Then(Paths steps, const Paths& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

TEST(InstallSequence, CompleteInstallation) {
  Installation w;
  w.Install();

  EXPECT_EQ(w.Steps(),
            Then(kWrittenUntilExtraction,
                 {"save " + X("un7zip_qelsystemii.bat"), "open " + X("un7zip_qelsystemii.bat"),
                  "write " + T("install.bat"), "open " + T("install.bat"),
                  "move " + T("previous\\new-entries.txt") + " -> " + T("previous\\discard.txt"),
                  "delete " + T("previous\\discard.txt"), "rmdir " + T("previous\\"),
                  "delete " + T("duzozudiv.7z"), "delete " + T("7z.dll"), "delete " + T("7z.exe"),
                  "delete " + T("un7zip_duzozudiv.bat")}));

  // Each script starts in the folder it works in, never the installer's own.
  EXPECT_EQ(w.os.started_in,
            (std::map<std::string, std::string>{{T("un7zip_duzozudiv.bat"), kTarget},
                                                {X("un7zip_qelsystemii.bat"), kExtracted},
                                                {T("install.bat"), kExtracted}}));
  Paths left;
  for (const auto& [path, bytes] : w.os.files)
    if (path.rfind(kExtracted, 0) != 0) left.push_back(path);
  EXPECT_EQ(left, Paths{T("install.bat")});
  EXPECT_EQ(w.os.files.at(T("install.bat")), w.os.resources.at("DINSTALL"));
  EXPECT_EQ(w.os.files.at(X("un7zip_qelsystemii.bat")), "d:\r\ncd d:\\duzozudiv\\duzozudiv\\\r\n");
  EXPECT_TRUE(w.os.files.contains(X("zerarivur.exe")));

  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_TRUE(w["BCButton1"].visible);
  EXPECT_FALSE(w["Memo1"].visible);
  EXPECT_TRUE(w["btnClose"].enabled);
  EXPECT_FALSE(w["btnInstall"].enabled);
  EXPECT_EQ(w.toolkit.cursor, ui::Cursor::Default);
  EXPECT_TRUE(w.toolkit.messages.empty());
  // Folder after 1.5 s, 10 s, the probe at 30 s, 60 s.
  EXPECT_GE(w.clock.now(), 90'000u);
  EXPECT_LT(w.clock.now(), 92'000u);
  // The folder stays the administrators' until the installer ends.
  EXPECT_EQ(w.os.protected_folders, std::set<std::string>{kTarget});
  w.main.reset();
  EXPECT_EQ(w.os.log.back(), "restore " + std::string(kTarget));
  EXPECT_TRUE(w.os.protected_folders.empty());
}

TEST(InstallSequence, DeletionFailureIsIgnored) {
  Installation w;
  w.os.undeletable = {T("7z.dll")};
  w.Install();
  EXPECT_EQ(w.Deleted(), (Paths{T("duzozudiv.7z"), T("7z.exe"), T("un7zip_duzozudiv.bat")}));
  EXPECT_TRUE(w.os.files.contains(T("7z.dll")));
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_TRUE(w.toolkit.messages.empty());
}

// A deletion whose look or removal raises a failure is passed over as any failed deletion is:
// the files after it still go, and Close is enabled.
TEST(InstallSequence, DeletionThatRaisesAFailureIsPassedOver) {
  for (const char* operation : {"FileExists", "RemoveFile"}) {
    Installation w;
    // The look before the script starts comes first; the cleanup's second.
    w.plan.Arm(operation, T("7z.dll"), doubles::Fault::kThrows,
               std::string(operation) == "FileExists" ? 2 : 1);
    w.Install();
    ASSERT_TRUE(w.plan.failed()) << operation;
    EXPECT_EQ(w.Deleted(), (Paths{T("duzozudiv.7z"), T("7z.exe"), T("un7zip_duzozudiv.bat")}))
        << operation;
    EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText) << operation;
    EXPECT_TRUE(w["btnClose"].enabled) << operation;
    EXPECT_EQ(w.toolkit.cursor, ui::Cursor::Default) << operation;
    EXPECT_TRUE(w.toolkit.messages.empty()) << operation;
  }
}

TEST(InstallSequence, WrittenFilesHoldTheResourcesAndEachIsReleasedAtOnce) {
  Installation w;
  w.os.undeletable = {T("duzozudiv.7z"), T("7z.dll"), T("7z.exe"), T("un7zip_duzozudiv.bat")};
  w.Install();
  EXPECT_EQ(w.os.files.at(T("duzozudiv.7z")), w.os.resources.at("DUZOZUDIV"));
  EXPECT_EQ(w.os.files.at(T("7z.dll")), w.os.resources.at("7Z"));
  EXPECT_EQ(w.os.files.at(T("7z.exe")), w.os.resources.at("7ZEXE"));
  EXPECT_EQ(w.os.files.at(T("un7zip_duzozudiv.bat")),
            "d:\r\ncd d:\\duzozudiv\\\r\n7z x -tzip -y -p862  duzozudiv.7z -od:\\duzozudiv\\\r\n");
  const Paths& log = w.os.log;
  for (const char* name : {"DUZOZUDIV", "7Z", "7ZEXE", "DINSTALL"}) {
    auto release = std::find(log.rbegin(), log.rend(), std::string("release ") + name);
    ASSERT_NE(release, log.rend()) << name;
    auto before = release + 1;  // a hold of the file written is no use of the resource
    while (before != log.rend() && before->rfind("hold", 0) == 0) ++before;
    ASSERT_NE(before, log.rend()) << name;
    EXPECT_EQ(before->rfind("write ", 0), 0u) << name << " held after its file";
  }
  // Deletions that fail are ignored: the files stay and the installation still succeeds.
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_TRUE(w.toolkit.messages.empty());
}

TEST(InstallSequence, StatesWhileInstallingAndTheCloseBoxRefused) {
  Installation w;
  w.os.input_every_ms = 50;  // the user keeps moving the pointer
  int refused = 0, snapshots = 0;
  w.toolkit.during_pump = [&] {
    if (snapshots++ == 0) {
      EXPECT_EQ(w["BCButton1"].caption, ui::kInstallingText);
      EXPECT_FALSE(w["Memo1"].visible);
      EXPECT_FALSE(w["btnInstall"].enabled);
      EXPECT_FALSE(w["btnAgree"].visible);
    } else {
      EXPECT_FALSE(w["btnClose"].enabled);
      EXPECT_EQ(w.toolkit.cursor, ui::Cursor::HourGlass);
    }
    if (!w.toolkit.PressCloseBox()) ++refused;
    w.toolkit.Click("btnClose");
    w.toolkit.Click("btnInstall");
  };
  w.Install();
  w.toolkit.during_pump = nullptr;
  EXPECT_EQ(refused, snapshots);
  EXPECT_GT(refused, 100);
  EXPECT_FALSE(w.toolkit.terminated);
  EXPECT_EQ(w.MadeTargets(), 1);  // one installation only
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_TRUE(w.toolkit.PressCloseBox());
}

// While installing nothing a key does starts anything; afterwards Enter finds Install
// disabled and only Close, focused, ends the program.
TEST(InstallSequence, EnterWhileInstallingAndAfterwards) {
  const char* const kFocuses[] = {"edtDisk", "", "btnClose", "Memo1"};
  Installation w;
  w.toolkit.during_pump = [&] {
    for (const char* focus : kFocuses) w.toolkit.PressEnter(focus);
  };
  w.Install();
  w.toolkit.during_pump = nullptr;
  EXPECT_EQ(w.MadeTargets(), 1);
  EXPECT_FALSE(w.toolkit.terminated);
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_TRUE(w.toolkit.messages.empty());

  const Paths log = w.os.log;
  for (const char* focus : {"edtDisk", "", "Memo1"}) {
    w.toolkit.PressEnter(focus);
    EXPECT_EQ(w.os.log, log) << "focus on \"" << focus << "\"";
    EXPECT_FALSE(w.toolkit.terminated);
  }
  w.toolkit.PressEnter("btnClose");
  EXPECT_TRUE(w.toolkit.terminated);
}

TEST(InstallSequence, EnterAfterAStopStartsNothing) {
  Installation w;
  w.toolkit.Choose("edtDisk", "g:\\");
  w.Install();
  ASSERT_EQ(w.toolkit.messages, Paths{install::kFolderFailedText});
  for (const char* focus : {"edtDisk", ""}) w.toolkit.PressEnter(focus);
  EXPECT_EQ(w.MadeTargets(), 1);
  w.ExpectStopped();
}

// The taskbar button and the session follow the installation: busy and held while it runs,
// clear and free once it has ended, and the user is called back at the end.
TEST(InstallSequence, TaskbarAndSessionWhileInstallingAndAfter) {
  Installation w;
  EXPECT_TRUE(w.toolkit.QueryEndSession());
  int asked = 0;
  w.toolkit.during_pump = [&] {
    ++asked;
    EXPECT_FALSE(w.toolkit.QueryEndSession());
    EXPECT_EQ(w.toolkit.session_block, std::optional<std::string>(ui::kSessionWaitText));
    EXPECT_EQ(w.toolkit.taskbar, std::vector<ui::TaskbarState>{ui::TaskbarState::Busy});
    EXPECT_EQ(w.toolkit.calls_back, 0);
  };
  w.Install();
  w.toolkit.during_pump = nullptr;
  EXPECT_GT(asked, 5);
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_TRUE(w.toolkit.QueryEndSession());
  EXPECT_FALSE(w.toolkit.session_block);
  EXPECT_EQ(w.toolkit.taskbar,
            (std::vector<ui::TaskbarState>{ui::TaskbarState::Busy, ui::TaskbarState::None}));
  EXPECT_EQ(w.toolkit.calls_back, 1);
}

// A session that ends all the same takes the temporary files and the folder's protection with
// it, however far the installation has gone.
TEST(InstallSequence, SessionEndDeletesTheTemporaryFilesAndGivesTheFolderBack) {
  for (const char* written : {"7z.exe", "un7zip_duzozudiv.bat"}) {
    SCOPED_TRACE(written);
    Installation w;
    bool ended = false;
    w.toolkit.during_pump = [&] {
      if (ended || !w.os.files.contains(T(written))) return;
      ended = true;
      w.toolkit.EndSession();
      for (const std::string& path : kTemporaryFiles) EXPECT_FALSE(w.os.files.contains(path));
      EXPECT_TRUE(w.os.protected_folders.empty());
    };
    w.Install();
    EXPECT_TRUE(ended);
  }
  Installation after;
  after.Install();
  ASSERT_EQ(after.os.protected_folders, std::set<std::string>{kTarget});
  after.toolkit.EndSession();
  EXPECT_TRUE(after.os.protected_folders.empty());
  EXPECT_TRUE(after.os.files.contains(T("install.bat")));
}

// Between the Install click and the disabling of Close, the window already handles events.
TEST(InstallSequence, CloseClickedAtTheFirstPumpDoesNotEndTheProgram) {
  Installation w;
  w.toolkit.during_pump = [&] {
    w.toolkit.Click("btnClose");
    w.toolkit.during_pump = nullptr;
  };
  w.Install();
  EXPECT_FALSE(w.toolkit.terminated);
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
}

TEST(InstallSequence, PreviousInstallationIsWrittenOverAndTheWindowKeepsAnswering) {
  Installation w;
  w.os.directories.insert(kTarget);
  w.os.directories.insert(kExtracted);
  for (const std::string& path : {T("install.bat"), T("7z.dll"), X("un7zip_qelsystemii.bat")})
    w.os.files[path] = std::string(1000, 'x');
  // The earlier extraction is complete, and the new one writes everything at once: every wait
  // ends at once.
  w.os.directories.insert(X("客户端\\"));
  for (const auto& [path, bytes] : doubles::kExtractedFiles) w.os.files[X(path)] = "old " + bytes;
  w.os.files[X("zerarivur.exe")] = doubles::kProbeContent;
  w.os.extraction = {1, 1};
  w.os.input_every_ms = 40;

  const std::uint64_t start = w.clock.now();
  w.Install();
  EXPECT_EQ(w.toolkit.messages, Paths{});
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_EQ(w.os.files.at(T("install.bat")), w.os.resources.at("DINSTALL"));
  EXPECT_EQ(w.os.files.at(X("un7zip_qelsystemii.bat")), "d:\r\ncd d:\\duzozudiv\\duzozudiv\\\r\n");
  EXPECT_FALSE(w.os.files.contains(T("7z.dll")));
  EXPECT_EQ(w.clock.now() - start, 70'000u);  // the two fixed sleeps keep their full length

  // Every wait ends when input comes, and the input is handled then.
  std::uint64_t longest = 0;
  for (std::size_t i = 1; i < w.toolkit.pumps.size(); ++i)
    longest = std::max(longest, w.toolkit.pumps[i] - w.toolkit.pumps[i - 1]);
  EXPECT_LE(longest, w.os.input_every_ms);
}

// Waits end on what can end them, or once a second: a whole installation wakes a few dozen
// times, where sleeping a millisecond at a time woke ninety thousand times.
TEST(InstallSequence, WaitingWakesOnlyWhenSomethingHappens) {
  Installation w;
  w.Install();
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_LT(w.os.waits, 50);
}

TEST(InstallSequence, ProbeWaitEndsWhenTheFileAppears) {
  Installation w;
  w.os.extraction = {1'000, 100'500};
  w.Install();
  // 1 s to the folder, 10 s, the setup program at 100.5 s, then 60 s.
  EXPECT_EQ(w.clock.now(), 100'500u + 60'000u);
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
}

struct Failure {
  const char* name;
  std::function<void(Installation&)> arrange;
  std::string message;  // "" : none
  Paths steps;          // the file-system steps, in order
};

void PrintTo(const Failure& value, std::ostream* out) { *out << value.name; }

// A fresh installation that failed: its set-aside list and folder go.
const Paths kSetAsideUndone = {"delete " + T("previous\\new-entries.txt"),
                               "rmdir " + T("previous\\")};
// ... and what the extraction created, the extracted folder included.
const Paths kExtractedUndone = {"delete " + X("客户端\\配置.ini"),
                                "delete " + X("澄岚汽车用品销售工作系统.exe"),
                                "rmdir " + X("客户端\\"), "rmdir " + std::string(kExtracted)};

const Paths kProtectedOnly = {"mkdir d:\\duzozudiv\\", "protect d:\\duzozudiv\\",
                              "restore d:\\duzozudiv\\"};
// Refused before any security was changed: a folder the installer made is given back, one it
// found is left as it was.
const Paths kMadeOnly = {"mkdir d:\\duzozudiv\\", "restore d:\\duzozudiv\\"};
const Paths kLookedOnly = {"mkdir d:\\duzozudiv\\"};

const std::string kRemoved =
    "解压安装文件失败：解压程序 7z.exe 被删除了，可能是杀毒软件所为。请在杀毒软件中允许本安装程序"
    "运行，再重新运行安装程序。";

const Paths kCleanup = {"delete " + T("duzozudiv.7z"), "delete " + T("7z.dll"),
                        "delete " + T("7z.exe"), "delete " + T("un7zip_duzozudiv.bat"),
                        "restore d:\\duzozudiv\\"};

class FailureTest : public ::testing::TestWithParam<Failure> {};

TEST_P(FailureTest, StopsCleansUpAndReports) {
  const Failure& failure = GetParam();
  Installation w;
  failure.arrange(w);
  // An error is shown only after the cleanup, with Close enabled and the cursor restored.
  w.toolkit.on_message = [&](const std::string& text) {
    if (text == install::kFolderFailedText || text == install::kInvalidDiskText) return;
    for (const std::string& path : kTemporaryFiles) EXPECT_FALSE(w.os.files.contains(path));
    EXPECT_TRUE(w["btnClose"].enabled);
    EXPECT_EQ(w.toolkit.cursor, ui::Cursor::Default);
  };
  w.Install();
  w.ExpectTaskbarAfterStop(failure.message.empty() ? 0 : 1);
  EXPECT_EQ(w.Steps(), failure.steps);
  EXPECT_EQ(w.toolkit.messages, failure.message.empty() ? Paths{} : Paths{failure.message});
  w.ExpectStopped();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureTest,
    ::testing::Values(
        Failure{"FolderNotCreatable",
                [](Installation& w) { w.toolkit.Choose("edtDisk", "g:\\"); },
                "创建目录失败",
                {"mkdir g:\\duzozudiv\\"}},
        Failure{"InvalidDiskText",
                [](Installation& w) { w.toolkit.Choose("edtDisk", "d:\\&start x"); },
                "安装盘无效",
                {}},
        Failure{"BlankDiskText",
                [](Installation& w) { w.toolkit.Choose("edtDisk", "  "); },
                "安装盘无效",
                {}},
        Failure{"PayloadMissing",
                [](Installation& w) { w.os.resources.erase("DUZOZUDIV"); },
                "找不到资源 \"DUZOZUDIV\"",
                {}},
        // Every resource is found before anything is written.
        Failure{"ArchiveLibraryMissing", [](Installation& w) { w.os.resources.erase("7Z"); },
                "找不到资源 \"7Z\"", kMadeOnly},
        Failure{"InstallLineMissing", [](Installation& w) { w.os.resources.erase("DINSTALL"); },
                "找不到资源 \"DINSTALL\"", kMadeOnly},
        Failure{"TooLittleRoom", [](Installation& w) { w.os.capacity["d:"] = 100; },
                "磁盘 D: 的空间不够：安装需要 1 MB，现在只有 0 MB "
                "可用。请清理磁盘或选择其他磁盘，再重新运行安装程序"
                "。安装程序没有写入任何文件。",
                kMadeOnly},
        // A disk whose room the system cannot tell fills while the
        // payload is written.
        Failure{"DiskFullWhileWritingThePayload",
                [](Installation& w) {
                  w.os.capacity["d:"] = 100;
                  w.os.space_unknown = true;
                },
                "无法写入文件 "
                "\"d:\\duzozudiv\\duzozudiv.7z\"：磁盘空间不足。",
                kProtectedOnly},
        Failure{"FileNotCreatable",
                [](Installation& w) {
                  w.os.directories.insert(kTarget);
                  w.os.read_only_drives.insert("d:");
                },
                "无法创建文件 \"d:\\duzozudiv\\duzozudiv.7z\"：拒绝访问。", kProtectedOnly},
        Failure{"FolderCannotBeProtected",
                [](Installation& w) { w.os.protect_fails = true; },
                "无法设置文件夹 \"d:\\duzozudiv\\\" 的权限：拒绝访问。",
                {"mkdir d:\\duzozudiv\\", "restore d:\\duzozudiv\\"}},
        Failure{"ArchiveCannotBeOpened",
                [](Installation& w) {
                  w.os.extraction = {};
                  w.os.extraction.status = 2;
                },
                "解压安装文件失败：解压时发生严重错误，安装包可能已损坏。"
                "请重新下载安装程序后再试。",
                Then(Then(kWrittenUntilExtraction, kSetAsideUndone), kCleanup)},
        // A security program took the archive program away.
        Failure{
            "ArchiveProgramRemovedBeforeItRuns",
            [](Installation& w) {
              w.os.after_write = [&w](const std::string& path) {
                if (path == T("un7zip_duzozudiv.bat")) w.os.files.erase(T("7z.exe"));
              };
            },
            kRemoved,
            {"mkdir d:\\duzozudiv\\", "protect d:\\duzozudiv\\", "write " + T("duzozudiv.7z"),
             "write " + T("7z.dll"), "write " + T("7z.exe"), "save " + T("un7zip_duzozudiv.bat"),
             "mkdir " + T("previous\\"), "write " + T("previous\\new-entries.txt"),
             "delete " + T("previous\\new-entries.txt"), "rmdir " + T("previous\\"),
             "delete " + T("duzozudiv.7z"), "delete " + T("7z.dll"),
             "delete " + T("un7zip_duzozudiv.bat"), "restore d:\\duzozudiv\\"}},
        // A security program took the fresh script away: nothing could start the extraction.
        Failure{"ExtractionScriptRemovedBeforeItRuns",
                [](Installation& w) {
                  w.os.after_write = [&w](const std::string& path) {
                    if (path == T("un7zip_duzozudiv.bat")) w.os.files.erase(path);
                  };
                },
                install::ExtractionFailedText(
                    install::ArchiveProgramRemovedCause("un7zip_duzozudiv.bat")),
                {"mkdir d:\\duzozudiv\\", "protect d:\\duzozudiv\\", "write " + T("duzozudiv.7z"),
                 "write " + T("7z.dll"), "write " + T("7z.exe"),
                 "save " + T("un7zip_duzozudiv.bat"), "delete " + T("duzozudiv.7z"),
                 "delete " + T("7z.dll"), "delete " + T("7z.exe"), "restore d:\\duzozudiv\\"}},
        Failure{"ArchiveProgramNotFoundWhenRun",
                [](Installation& w) {
                  w.os.extraction = {};
                  w.os.extraction.status = 9009;
                },
                kRemoved, Then(Then(kWrittenUntilExtraction, kSetAsideUndone), kCleanup)},
        // The extraction ends without the setup program: it is
        // missed at once.
        Failure{
            "SetupProgramNeverAppears",
            [](Installation& w) { w.os.extraction.probe_after_ms.reset(); },
            "解压安装文件失败：文件 "
            "\"d:\\duzozudiv\\duzozudiv\\zerarivur.exe\" "
            "没有解压出来。请重新运行安装程序；如果仍然失败，请重"
            "新下载安装程序。",
            Then(Then(Then(kWrittenUntilExtraction, kExtractedUndone), kSetAsideUndone), kCleanup)},
        Failure{
            "ExtractedFolderGoneAfterTenSeconds",
            [](Installation& w) {
              w.os.extraction.probe_after_ms.reset();
              w.os.extraction.hangs = true;
              w.clock.At(w.clock.now() + 5'000, [&w] { w.os.directories.erase(kExtracted); });
            },
            install::ExtractionFailedText(install::FolderGoneCause(kExtracted)),
            Then(Then(Then(kWrittenUntilExtraction,
                           {"end " + T("un7zip_duzozudiv.bat"), "delete " + X("客户端\\配置.ini"),
                            "delete " + X("澄岚汽车用品销售工作系统.exe"),
                            "rmdir " + X("客户端\\")}),
                      kSetAsideUndone),
                 kCleanup)}),
    [](const ::testing::TestParamInfo<Failure>& info) { return info.param.name; });

struct Refusal {
  const char* name;
  std::function<void(Installation&)> arrange;
  std::string reason;
  Paths steps;  // the file-system steps, in order
};

void PrintTo(const Refusal& value, std::ostream* out) { *out << value.name; }

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

// A folder that someone else could have prepared: present, with files of its own in it.
void Prepared(Installation& w, install::FolderFacts facts) {
  w.os.directories.insert(kTarget);
  w.os.files[T("7z.exe")] = "theirs";
  w.os.files[T("install.bat")] = "theirs";
  w.os.folder_facts[kTarget] = facts;
}

// An earlier installation, complete.
void Earlier(Installation& w) { doubles::AddEarlierInstallation(w.os); }

constexpr install::FolderFacts kForeign{true, false, true, install::FolderOwner::kSomeoneElse};
constexpr install::FolderFacts kWithoutAcls{true, false, false, install::FolderOwner::kUnknown};

TEST_P(RefusalTest, NothingIsWrittenOrDeleted) {
  const Refusal& refusal = GetParam();
  Installation w;
  refusal.arrange(w);
  const auto files_before = w.os.files;
  const auto owners_before = w.os.owners;
  // Shown, as every failure is, once the finishing part has run.
  w.toolkit.on_message = [&](const std::string&) {
    EXPECT_TRUE(w["btnClose"].enabled);
    EXPECT_EQ(w.toolkit.cursor, ui::Cursor::Default);
  };
  w.Install();
  w.ExpectTaskbarAfterStop(1);
  EXPECT_EQ(w.Steps(), refusal.steps);
  EXPECT_EQ(w.os.files, files_before);
  // Refused on the first look: no security below the folder was changed.
  if (std::find(refusal.steps.begin(), refusal.steps.end(), "protect " + std::string(kTarget)) ==
      refusal.steps.end()) {
    EXPECT_TRUE(w.os.Logged("protect-entry").empty());
    EXPECT_EQ(w.os.owners, owners_before);
  }
  EXPECT_EQ(w.toolkit.messages, Paths{"文件夹 \"d:\\duzozudiv\\\" 不安全：" + refusal.reason +
                                      "。为安全起见，安装程序没有写入或删除任何文件。请删除或重命名"
                                      "这个文件夹后再运行安装程序。"});
  w.ExpectStopped();
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusalTest,
    ::testing::Values(
        Refusal{"OwnedBySomeoneElse",
                [](Installation& w) { Prepared(w, kForeign); },
                "它的所有者不是管理员、系统或当前用户，其他用户可能改动其中的文件",
                {"mkdir d:\\duzozudiv\\"}},
        Refusal{"FolderIsAReparsePoint",
                [](Installation& w) {
                  Prepared(w, {true, true, true, install::FolderOwner::kAdministrators});
                },
                "它是指向别处的链接（重解析点）",
                {"mkdir d:\\duzozudiv\\"}},
        Refusal{"ExtractedFolderIsAReparsePoint",
                [](Installation& w) {
                  w.os.directories.insert(kTarget);
                  w.os.directories.insert(kExtracted);
                  w.os.folder_facts[kExtracted] = {true, true, true,
                                                   install::FolderOwner::kSomeoneElse};
                },
                "其中的 duzozudiv 文件夹是指向别处的链接（重解析点）",
                {"mkdir d:\\duzozudiv\\"}},
        Refusal{"PlantedCommandOnAVolumeWithoutAcls",
                [](Installation& w) {
                  Prepared(w, kWithoutAcls);
                  w.os.files[T("7z.com")] = "MZ";
                },
                "其中有 \"7z.com\"，它会代替安装程序写入的文件运行",
                {"mkdir d:\\duzozudiv\\"}},
        // Until the folder is protected its owner can still put things in it.
        Refusal{"PlantedWhileBeingProtected",
                [](Installation& w) {
                  Prepared(w, {true, false, true, install::FolderOwner::kInstallingUser});
                  w.os.after_protect = [&w] { w.os.directories.insert(T("Codecs\\")); };
                },
                "其中有 \"Codecs\"，它会代替安装程序写入的文件运行",
                {"mkdir d:\\duzozudiv\\", "protect d:\\duzozudiv\\", "restore d:\\duzozudiv\\"}},
        // An earlier installation that someone has changed below the folders the takeover sees.
        Refusal{"LinkBelowTheExtractedFolder",
                [](Installation& w) {
                  Earlier(w);
                  w.os.links.insert(X("客户端\\"));
                },
                "其中的 \"duzozudiv\\客户端\\\" 是指向别处的链接（重解析点）", kLookedOnly},
        // Its security is that of the file elsewhere too: not even its owner is changed.
        Refusal{"HardLinkBelowTheExtractedFolder",
                [](Installation& w) {
                  Earlier(w);
                  w.os.names[X("客户端\\配置.ini")] = 2;
                  w.os.owners[X("客户端\\配置.ini")] = install::FolderOwner::kSystem;
                },
                "其中的 \"duzozudiv\\客户端\\配置.ini\" "
                "还有别的名字（硬链接），改动它也会改动别处的同一个"
                "文件",
                kLookedOnly}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// A folder that another user creates just before the installer does is not the installer's: it
// is judged as one found there, owner first, and nothing is done to it.
TEST(InstallSequence, FolderThatAppearsJustBeforeItIsCreatedIsJudgedByItsOwner) {
  Installation w;
  w.os.before_mkdir = [&w] { Prepared(w, kForeign); };
  w.Install();
  EXPECT_EQ(w.Steps(), Paths{"mkdir " + std::string(kTarget)});
  ASSERT_EQ(w.toolkit.messages.size(), 1u);
  EXPECT_NE(w.toolkit.messages[0].find("它的所有者不是管理员、系统或当前用户"), std::string::npos)
      << w.toolkit.messages[0];
  EXPECT_EQ(w.os.files.at(T("7z.exe")), "theirs");
  w.ExpectStopped();
}

// A folder the installer has just made is the administrators' from the start: when the
// installation stops before the folder has been looked at, it is given back too.
TEST(InstallSequence, FolderJustMadeIsGivenBackWhenTheInstallationStopsBeforeItsFirstLook) {
  struct Case {
    const char* operation;
    int call;  // of the operation about the target folder
    doubles::Fault how;
    std::string message;
  };
  const Case cases[] = {
      // The look after it was made: the system does not find the folder it made.
      {"DirectoryExists", 2, doubles::Fault::kFails, install::kFolderFailedText},
      {"DirectoryExists", 2, doubles::Fault::kThrows,
       doubles::FaultPlan::FailureText("DirectoryExists")},
      {"HoldFolder", 1, doubles::Fault::kThrows, doubles::FaultPlan::FailureText("HoldFolder")},
      {"InspectFolder", 1, doubles::Fault::kThrows,
       doubles::FaultPlan::FailureText("InspectFolder")}};
  for (const Case& c : cases) {
    Installation w;
    w.plan.Arm(c.operation, kTarget, c.how, c.call);
    w.Install();
    EXPECT_EQ(w.toolkit.messages, Paths{c.message}) << c.operation;
    EXPECT_EQ(w.os.Logged("mkdir"), Paths{kTarget}) << c.operation;
    EXPECT_TRUE(w.os.Logged("write").empty()) << c.operation;
    EXPECT_NE(std::find(w.os.log.begin(), w.os.log.end(), "restore " + std::string(kTarget)),
              w.os.log.end())
        << c.operation;
    w.ExpectStopped();
  }
}

TEST(InstallSequence, VolumeWithoutAclsIsInstalledToUnprotected) {
  Installation w;
  Prepared(w, kWithoutAcls);
  w.Install();
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_TRUE(w.os.Logged("protect").empty());
  EXPECT_TRUE(w.os.Logged("restore").empty());
  EXPECT_EQ(w.Deleted(), kTemporaryFiles);
}

// Only what the installer wrote goes: not a file put in its place, not a link.
TEST(InstallSequence, CleanupDeletesOnlyTheFilesItWrote) {
  Installation w;
  w.os.extraction.folder_after_ms = 2'000;
  w.clock.At(1'000, [&w] {
    w.os.Replace(T("7z.exe"), "replaced");
    w.os.links.insert(T("7z.dll"));
    w.os.files[T("reg_dll.bat")] = "left by the extraction";
  });
  w.Install();
  EXPECT_EQ(w.Deleted(), (Paths{T("duzozudiv.7z"), T("un7zip_duzozudiv.bat"), T("reg_dll.bat")}));
  EXPECT_EQ(w.os.files.at(T("7z.exe")), "replaced");
  EXPECT_TRUE(w.os.files.contains(T("7z.dll")));
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
}

// The folder keeps the installation's protection, so the user is told.
TEST(InstallSequence, FolderSecurityNotGivenBackIsReported) {
  Installation w;
  w.os.restore_fails = true;
  w.Install();
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_EQ(w.Deleted(), kTemporaryFiles);
  EXPECT_TRUE(w["btnClose"].enabled);
  EXPECT_TRUE(w.toolkit.messages.empty());
  w.main.reset();  // the installer ends
  EXPECT_EQ(w.toolkit.messages, Paths{"无法恢复文件夹 \"d:\\duzozudiv\\\" 的权限"});
}

// After a stop, a folder that cannot be given back is told in the one message, after what
// stopped the installation: a refusal, like any failure, is shown once the finishing part has
// run.
TEST(InstallSequence, FolderNotGivenBackAfterAStopIsToldWithTheStop) {
  const std::string not_given_back = "无法恢复文件夹 \"d:\\duzozudiv\\\" 的权限";
  const std::string disk_full = "无法写入文件 \"d:\\duzozudiv\\duzozudiv.7z\"：磁盘空间不足。";
  const std::string planted =
      "文件夹 \"d:\\duzozudiv\\\" 不安全：其中有 \"Codecs\"，它会代替安装程序写入的文件运行。为安全"
      "起见，安装程序没有写入或删除任何文件。请删除或重命名这个文件夹后再运行安装程序。";
  const std::pair<std::function<void(Installation&)>, std::string> cases[] = {
      {[](Installation& w) {
         w.os.capacity["d:"] = 100;
         w.os.space_unknown = true;
       },
       disk_full},
      {[](Installation& w) {
         Prepared(w, {true, false, true, install::FolderOwner::kInstallingUser});
         w.os.after_protect = [&w] { w.os.directories.insert(T("Codecs\\")); };
       },
       planted}};
  for (const auto& [arrange, stop] : cases) {
    Installation w;
    arrange(w);
    w.os.restore_fails = true;
    w.toolkit.on_message = [&](const std::string&) {
      EXPECT_TRUE(w["btnClose"].enabled);
      EXPECT_EQ(w.toolkit.cursor, ui::Cursor::Default);
    };
    w.Install();
    EXPECT_EQ(w.toolkit.messages, Paths{stop + "\n" + not_given_back});
  }
}

// The folder is given back once the command interpreter has read the launcher, and no later
// than a few seconds after the installer ends.
TEST(InstallSequence, FolderGivenBackOnceTheLauncherHasBeenRead) {
  struct Case {
    std::optional<std::uint64_t> launcher_ends_after_ms;
    std::uint64_t given_back_after;  // the installer's end
  };
  for (const Case& c :
       {Case{0, 0}, Case{2'000, 2'000}, Case{std::nullopt, install::kLauncherReadMs}}) {
    SCOPED_TRACE(testing::Message()
                 << "the launcher ends after "
                 << (c.launcher_ends_after_ms ? std::to_string(*c.launcher_ends_after_ms) + " ms"
                                              : std::string("never")));
    Installation w;
    w.os.script_ends_after_ms = c.launcher_ends_after_ms;
    w.Install();
    ASSERT_EQ(w["BCButton1"].caption, ui::kInstalledText);
    EXPECT_FALSE(w.os.protected_folders.empty());
    const std::uint64_t ended = w.clock.now();
    w.main.reset();
    EXPECT_EQ(w.clock.now() - ended, c.given_back_after);
    EXPECT_EQ(w.os.log.back(), "restore " + std::string(kTarget));
  }
}

// Once the application has started the installation is complete: when the window cannot show
// it, the failure is told, and the folder still stays the administrators' until the installer
// ends, as after any complete installation.
TEST(InstallSequence, CompletionTheWindowCannotShowUndoesNothing) {
  Installation w;
  w.plan.Arm("Control::SetCaption", ui::kInstalledText, doubles::Fault::kThrows);
  w.Install();
  const Paths opened = w.os.Logged("open");
  EXPECT_EQ(std::count(opened.begin(), opened.end(), T("install.bat")), 1);
  EXPECT_EQ(w.toolkit.messages, Paths{doubles::FaultPlan::FailureText("Control::SetCaption")});
  EXPECT_EQ(w.Deleted(), kTemporaryFiles);
  EXPECT_TRUE(w["btnClose"].enabled);
  EXPECT_EQ(w.os.protected_folders, std::set<std::string>{kTarget});
  w.main.reset();
  EXPECT_TRUE(w.os.protected_folders.empty());
}

// Where the extraction's end cannot be seen (the process not handed over, or hanging), the
// waits' bounds end it: the folder wait after 360 s, the setup-program wait 360 s after the
// 10 s pause.
TEST(InstallSequence, BoundedWaitsGiveUpOnTime) {
  struct Case {
    doubles::Extraction extraction;
    std::uint64_t ends_at;
  };
  doubles::Extraction hangs, not_held, probe_hangs{2'000, std::nullopt},
      probe_not_held = probe_hangs;
  hangs.hangs = probe_hangs.hangs = true;
  not_held.held = probe_not_held.held = false;
  for (const Case& c :
       {Case{hangs, 360'000}, Case{not_held, 360'000}, Case{probe_hangs, 2'000 + 10'000 + 360'000},
        Case{probe_not_held, 2'000 + 10'000 + 360'000}}) {
    SCOPED_TRACE(testing::Message() << "the wait that must end at " << c.ends_at << " ms");
    Installation w;
    w.os.extraction = c.extraction;
    const std::uint64_t start = w.clock.now();
    w.Install();
    EXPECT_EQ(w.clock.now() - start, c.ends_at);
    EXPECT_EQ(w.toolkit.messages,
              Paths{install::ExtractionFailedText(install::kExtractionTooLongCause)});
    w.ExpectStopped();
  }
}

// The extracted files are checked against the payload as soon as the extraction ends (with the
// setup program at 30 s) and again once the 60 s wait has passed, 90 s in.
constexpr std::uint64_t kEnded = 30'000;
constexpr std::uint64_t kChecked = 90'000;
const std::string kConfig = X("客户端\\配置.ini");

std::string Wrong(const std::string& path, install::FileFault fault) {
  return install::ExtractionFailedText(install::WrongFileCause(path, fault));
}

struct Check {
  const char* name;
  // Arranges the extraction; `start` is the moment Install is pressed.
  std::function<void(Installation&, std::uint64_t start)> arrange;
  std::uint64_t ends_at;  // after `start`
  std::string message;    // "": installed
};

void PrintTo(const Check& value, std::ostream* out) { *out << value.name; }

class CheckTest : public ::testing::TestWithParam<Check> {};

TEST_P(CheckTest, StartsTheApplicationOnlyWhenEveryFileIsRight) {
  const Check& check = GetParam();
  Installation w;
  const std::uint64_t start = w.clock.now();
  check.arrange(w, start);
  w.Install();

  EXPECT_EQ(w.clock.now() - start, check.ends_at);
  const Paths opened = w.os.Logged("open");
  EXPECT_EQ(std::count(opened.begin(), opened.end(), T("install.bat")),
            check.message.empty() ? 1 : 0);
  for (const std::string& path : kTemporaryFiles) EXPECT_FALSE(w.os.files.contains(path));
  if (check.message.empty()) {
    EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
    EXPECT_TRUE(w.toolkit.messages.empty());
  } else {
    EXPECT_EQ(w.toolkit.messages, Paths{check.message});
    w.ExpectStopped();
  }
}

// Replaces the configuration file's content at a moment.
void ConfigAt(Installation& w, std::uint64_t moment, std::string bytes) {
  w.clock.At(moment, [&w, bytes] { w.os.files[kConfig] = bytes; });
}

const std::string& Config() { return doubles::kExtractedFiles.at("客户端\\配置.ini"); }

// The extraction runs on, unseen: only the check's own timing can end it.
void Hangs(Installation& w) {
  w.os.extraction.hangs = true;
  w.os.extraction.held = false;
}

INSTANTIATE_TEST_SUITE_P(Table, CheckTest,
                         ::testing::
                             Values(Check{"AllRight", [](Installation&, std::uint64_t) {}, kChecked,
                                          ""},
                                    // Found when the extraction ends, at once.
                                    Check{"FileMissing",
                                          [](Installation& w, std::uint64_t start) {
                                            w.clock.At(start + 5'000,
                                                       [&w] { w.os.files.erase(kConfig); });
                                          },
                                          kEnded, Wrong(kConfig, install::FileFault::kMissing)},
                                    Check{"WrongSize",
                                          [](Installation& w, std::uint64_t start) {
                                            ConfigAt(w, start + 5'000, Config() + "x");
                                          },
                                          kEnded, Wrong(kConfig, install::FileFault::kIncomplete)},
                                    Check{"WrongCrc",
                                          [](Installation& w, std::uint64_t start) {
                                            std::string changed = Config();
                                            changed[3] ^= 1;
                                            ConfigAt(w, start + 5'000, changed);
                                          },
                                          kEnded, Wrong(kConfig, install::FileFault::kDamaged)},
                                    Check{"HeldByAnotherProgram",
                                          [](Installation& w, std::uint64_t start) {
                                            w.clock.At(start + 5'000,
                                                       [&w] { w.os.held_by[kConfig] = ""; });
                                          },
                                          kEnded, Wrong(kConfig, install::FileFault::kHeld)},
                                    // Links made while the archive program runs.
                                    Check{"FileIsALink",
                                          [](Installation& w, std::uint64_t start) {
                                            w.clock.At(start + 5'000,
                                                       [&w] { w.os.links.insert(kConfig); });
                                          },
                                          kEnded, Wrong(kConfig, install::FileFault::kMissing)},
                                    Check{"FolderOnTheWayIsALink",
                                          [](Installation& w, std::uint64_t start) {
                                            w.clock.At(start + 5'000,
                                                       [&w] { w.os.links.insert(X("客户端\\")); });
                                          },
                                          kEnded,
                                          install::ExtractionFailedText(
                                              install::LinkedFolderCause(X("客户端\\")))},
                                    // The extraction ends during the check: the pass right after
                                    // its end decides.
                                    Check{"CompletesAsTheExtractionEnds",
                                          [](Installation& w, std::uint64_t start) {
                                            w.os.extraction.ends_after_ms = kChecked + 2'500;
                                            ConfigAt(w, start + 5'000, Config().substr(0, 4));
                                            ConfigAt(w, start + kChecked + 2'500, Config());
                                          },
                                          kChecked + 2'500, ""},
                                    Check{"IncompleteWhenTheExtractionEnds",
                                          [](Installation& w, std::uint64_t start) {
                                            w.os.extraction.ends_after_ms = kChecked + 2'500;
                                            ConfigAt(w, start + 5'000, Config().substr(0, 4));
                                          },
                                          kChecked + 2'500,
                                          Wrong(kConfig, install::FileFault::kIncomplete)},
                                    // With the extraction's end unseen, the check waits while the
                                    // files progress.
                                    Check{"FileMissingUnseen",
                                          [](Installation& w, std::uint64_t start) {
                                            Hangs(w);
                                            w.clock.At(start + 5'000,
                                                       [&w] { w.os.files.erase(kConfig); });
                                          },
                                          kChecked + install::kCheckStallMs,
                                          Wrong(kConfig, install::FileFault::kMissing)},
                                    Check{"CompletesThreeSecondsLate",
                                          [](Installation& w, std::uint64_t start) {
                                            Hangs(w);
                                            ConfigAt(w, start + 5'000, Config().substr(0, 4));
                                            ConfigAt(w, start + kChecked + 3'000, Config());
                                          },
                                          kChecked + 3'000, ""},
                                    // A byte a second: progress, so the check waits past the stall
                                    // time.
                                    Check{
                                        "GrowsSlowlyPastTheStallTime",
                                        [](Installation& w, std::uint64_t start) {
                                          Hangs(w);
                                          ConfigAt(w, start + 5'000, "");
                                          for (std::size_t size = 1; size <= Config().size();
                                               ++size)
                                            ConfigAt(w, start + kChecked + size * 1'000,
                                                     Config().substr(0, size));
                                        },
                                        kChecked +
                                            doubles::kExtractedFiles.at("客户端\\配置.ini").size() *
                                                1'000,
                                        ""},
                                    Check{"KeepsGrowingUntilTheLimit",
                                          [](Installation& w, std::uint64_t start) {
                                            Hangs(w);
                                            ConfigAt(w, start + 5'000, "");
                                            for (std::uint64_t second = 1; second <= 400; ++second)
                                              ConfigAt(w, start + kChecked + second * 1'000,
                                                       std::string(second, 'x'));
                                          },
                                          kChecked + install::kCheckLimitMs,
                                          Wrong(kConfig, install::FileFault::kIncomplete)},
                                    // Every file right, and the archive program never ends: it
                                    // might still rewrite one.
                                    Check{"ProgramsNeverEnd",
                                          [](Installation& w,
                                             std::uint64_t) { w.os.extraction.hangs = true; },
                                          kChecked + install::kProgramsEndMs,
                                          install::ExtractionFailedText(
                                              install::kExtractionTooLongCause)}),
                         [](const ::testing::TestParamInfo<Check>& info) {
                           return info.param.name;
                         });

// Each file is read once, when it has its full size, and again when the 60 s have passed.
TEST(InstallSequence, EachFileIsReadWhenComplete) {
  Installation w;
  Hangs(w);
  w.Install();
  Paths reads;
  for (const std::string& path : w.os.Logged("read"))
    if (path.starts_with(kExtracted)) reads.push_back(path);
  std::sort(reads.begin(), reads.end());
  EXPECT_EQ(reads, (Paths{X("zerarivur.exe"), kConfig, X("澄岚汽车用品销售工作系统.exe")}));
}

// The build checks the payload it stores; the catalogue is still read with care.
TEST(InstallSequence, PayloadThatCannotBeListedFailsBeforeAnythingIsWritten) {
  Installation w;
  std::string payload = w.os.resources.at("DUZOZUDIV");
  payload.erase(payload.size() - 22, 4);  // the end record's signature
  w.SetPayload(payload);
  w.Install();
  EXPECT_EQ(w.clock.now(), 0u);
  ASSERT_EQ(w.toolkit.messages.size(), 1u);
  EXPECT_TRUE(w.toolkit.messages[0].starts_with("解压安装文件失败：安装包已损坏："))
      << w.toolkit.messages[0];
  EXPECT_TRUE(w.Steps().empty());
  w.ExpectStopped();
}

// A program file damaged on its way to the user, anywhere in the payload, is refused before
// anything is written, and an earlier installation stays as it was.
TEST(InstallSequence, DamagedInstallerIsRefusedBeforeAnythingIsWritten) {
  const std::string payload = doubles::ProgramResources().at("DUZOZUDIV");
  const std::pair<const char*, std::function<void(std::string&)>> damages[] = {
      {"first byte", [](std::string& bytes) { bytes[0] ^= 1; }},
      {"a byte of file data", [](std::string& bytes) { bytes[bytes.size() / 3] ^= 0x40; }},
      {"last byte", [](std::string& bytes) { bytes.back() ^= 0x80; }},
      {"cut short", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    Installation w;
    doubles::AddEarlierInstallation(w.os);
    const auto before = w.os.files;
    damage(w.os.resources.at("DUZOZUDIV"));
    ASSERT_NE(w.os.resources.at("DUZOZUDIV"), payload);
    w.Install();
    EXPECT_EQ(w.toolkit.messages, Paths{install::kDamagedInstallerText});
    EXPECT_EQ(w.os.files, before);
    EXPECT_TRUE(w.Steps().empty());
    w.ExpectStopped();
  }
}

// An earlier installation whose application still runs: the archive program would skip the
// program and leave old and new files mixed, so nothing is written at all.
TEST(InstallSequence, FilesInUseAreRefusedBeforeAnythingIsWritten) {
  Installation w;
  for (const char* folder : {kTarget, kExtracted}) w.os.directories.insert(folder);
  w.os.directories.insert(X("客户端\\"));
  for (const auto& [path, bytes] : doubles::kExtractedFiles) w.os.files[X(path)] = "old " + bytes;
  w.os.files[X("zerarivur.exe")] = "old probe";
  w.os.held_by[X("澄岚汽车用品销售工作系统.exe")] = "澄岚汽车用品销售工作系统";
  const auto before = w.os.files;
  w.Install();
  EXPECT_EQ(w.os.files, before);
  // Nothing below the folder has been changed either, not even its security.
  EXPECT_EQ(w.Steps(), kLookedOnly);
  EXPECT_TRUE(w.os.Logged("protect-entry").empty());
  EXPECT_EQ(w.toolkit.messages,
            Paths{"下列文件正在被其他程序使用，无法替换：\n" + X("澄岚汽车用品销售工作系统.exe") +
                  "\n使用它们的程序：澄岚汽车用品销售工作系统\n请关闭这些程序（包括正在运行的本系统"
                  "），再重新运行安装程序。安装程序没有改动任何文件。"});
  w.ExpectStopped();

  // Once the application is closed, the installer installs fully.
  w.os.held_by.clear();
  w.toolkit.messages.clear();
  w.main.reset();  // the program run again
  w.Open();
  w.Agree();
  w.Install();
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  for (const auto& [path, bytes] : doubles::kExtractedFiles) EXPECT_EQ(w.os.files[X(path)], bytes);
}

// Whether a file of the payload can be replaced is asked of every one, there or not: a look for
// the file that fails does not let a held one through, to be left old among new files.
TEST(InstallSequence, HeldFileIsRefusedWhenTheLookForItFails) {
  Installation w;
  Earlier(w);
  w.os.held_by[X("澄岚汽车用品销售工作系统.exe")] = "";
  w.plan.Arm("FileExists", X("澄岚汽车用品销售工作系统.exe"), doubles::Fault::kFails);
  const auto before = w.os.files;
  w.Install();
  EXPECT_EQ(w.os.files, before);
  ASSERT_EQ(w.toolkit.messages.size(), 1u);
  EXPECT_TRUE(w.toolkit.messages[0].starts_with("下列文件正在被其他程序使用"))
      << w.toolkit.messages[0];
  w.ExpectStopped();
}

// What lies below an earlier installation and stays there is made the administrators' before
// anything is extracted: a folder or file of another user's would keep its owner's rights over
// it. The files the extraction replaces keep theirs: they are set aside before anything runs, and
// a failed upgrade puts them back as they were.
TEST(InstallSequence, EarlierTreeIsMadeTheAdministratorsBeforeTheExtraction) {
  Installation w;
  Earlier(w);
  const std::string notes = X("客户端\\notes.txt");
  w.os.files[notes] = "the users' notes";
  for (const std::string& entry : {X("客户端\\"), notes, kConfig})
    w.os.owners[entry] = install::FolderOwner::kSomeoneElse;
  w.Install();
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
  EXPECT_EQ(w.os.owners,
            (std::map<std::string, install::FolderOwner>{
                {T("previous\\duzozudiv\\客户端\\配置.ini"), install::FolderOwner::kSomeoneElse}}));
  const Paths& log = w.os.log;
  for (const std::string& entry : {X("客户端\\"), notes})
    EXPECT_LT(std::find(log.begin(), log.end(), "protect-entry " + entry),
              std::find(log.begin(), log.end(), "write " + T("duzozudiv.7z")))
        << entry;
  EXPECT_EQ(std::find(log.begin(), log.end(), "protect-entry " + kConfig), log.end());
}

TEST(InstallSequence, TreeThatCannotBeMadeTheAdministratorsIsGivenBack) {
  Installation w;
  Earlier(w);
  w.os.protect_entry_fails_at = X("客户端\\");
  w.Install();
  EXPECT_EQ(w.toolkit.messages,
            Paths{"无法设置 \"d:\\duzozudiv\\duzozudiv\\客户端\\\" 的权限：拒绝访问。"});
  EXPECT_EQ(w.Steps(), kProtectedOnly);
  w.ExpectStopped();
}

// Another program fills the disk after the space was checked: the missing file is put down to
// the full disk.
TEST(InstallSequence, DiskThatFillsDuringTheExtractionIsNamed) {
  Installation w;
  w.os.extraction.probe_after_ms.reset();  // it ends once it has failed
  w.os.after_write = [&w](const std::string& path) {
    if (path != T(std::string(install::kSetAsideFolder) + install::kNewEntriesFile)) return;
    std::uint64_t used = 0;
    for (const auto& [other, bytes] : w.os.files) used += bytes.size();
    w.os.capacity["d:"] = used + 5;
  };
  w.Install();
  EXPECT_EQ(w.clock.now(), 1'500u);
  EXPECT_EQ(w.toolkit.messages,
            Paths{"解压安装文件失败：磁盘 D: 已满。请清理磁盘空间后重新运行安装程序。"});
  w.ExpectStopped();
}

// A name the archive program could place outside the target folder, or that Windows would
// change or could not make, stops the installation before anything is written: the entry is
// named as in a damaged catalogue.
TEST(InstallSequence, PayloadNamesThatCannotBeExtractedAsListedAreRefusedBeforeAnyWrite) {
  const std::string damaged = "解压安装文件失败：安装包已损坏：";
  const std::pair<std::vector<doubles::ArchiveEntry>, std::string> cases[] = {
      {{{"duzozudiv/../evil.exe", "MZ"}},
       damaged + "第 1 个条目 \"duzozudiv/../evil.exe\" 的路径中有 \".\" 或 \"..\""},
      {{{"duzozudiv/c:evil.exe", "MZ"}},
       damaged + "第 1 个条目 \"duzozudiv/c:evil.exe\" 的名称中有 Windows 不允许的字符（: < > \" | "
                 "? *）"},
      {{{"duzozudiv/\xff\xfe.exe", "MZ"}}, damaged + "第 1 个条目的名称不是有效的 GBK 文字"},
      {{{"duzozudiv/", ""}, {doubles::ToGbk("duzozudiv/客户端/"), ""}, {"duzozudiv/nul.txt", "x"}},
       damaged + "第 3 个条目 \"duzozudiv/nul.txt\" 的名称是 Windows 的设备名"},
      {{{"duzozudiv/", ""}, {"duzozudiv/App.exe", "MZ"}, {"duzozudiv/app.EXE", "MZ"}},
       damaged + "第 3 个条目 \"duzozudiv/app.EXE\" 与第 2 个条目 \"duzozudiv/App.exe\" "
                 "只有字母大小写不同"},
      {{{"duzozudiv/", ""}, {"duzozudiv/" + std::string(246, 'a'), "x"}},
       damaged + "第 2 个条目 \"duzozudiv/" + std::string(246, 'a') +
           "\" 的路径超过了 Windows 允许的长度"}};
  for (const auto& [entries, message] : cases) {
    Installation w;
    w.SetPayload(doubles::StoredArchive(entries));
    w.Install();
    EXPECT_EQ(w.toolkit.messages, Paths{message}) << entries.back().name;
    EXPECT_EQ(w.Steps(), Paths{}) << entries.back().name;
    w.ExpectStopped();
  }
}

}  // namespace
