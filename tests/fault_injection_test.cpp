// Every operation of a whole installation failing in turn, in every way it can fail: the
// operations are counted in a run without faults, then the installation is run again once for
// each call and each way that call can fail, and every run must end soundly. Three roads: a
// fresh installation, an upgrade over an earlier one, and a refusal of files in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "install/failure_texts.h"
#include "tests/doubles/code_page_936.h"
#include "tests/doubles/test_archive.h"
#include "tests/install_paths.h"
#include "tests/test_window.h"
#include "ui/main_window.h"

namespace {

using doubles::Fault;
using doubles::FaultPlan;
using Paths = std::vector<std::string>;

using doubles::kExtracted;
using doubles::kTarget;
using doubles::T;
using doubles::X;

const std::string kMainProgram = "澄岚汽车用品销售工作系统.exe";

// The files on the cleanup list: none may stay after the installation.
const Paths kTemporaryFiles = {T("duzozudiv.7z"), T("7z.dll"), T("7z.exe"),
                               T("un7zip_duzozudiv.bat"), T("reg_dll.bat")};

// The payload of the files the stand-in extraction writes, names in GBK.
// A machine with drive D alone, the program file's resources, and the installer's window ready
// to install.
struct Machine : doubles::TestWindow {
  Machine() {
    os.AddDrive("d:");
    static const std::map<std::string, std::string> resources = doubles::ProgramResources();
    os.resources = resources;
    Open();
    Agree();
  }
};

// A complete earlier installation.
void Earlier(Machine& m) { doubles::AddEarlierInstallation(m.os); }

struct Road {
  const char* name;
  std::function<void(Machine&)> arrange;
  bool installs;  // without a fault
  bool refused;   // before anything is written: nothing may be written or deleted
};

const Road kFresh{"fresh installation", [](Machine&) {}, true, false};
const Road kUpgrade{"upgrade over an earlier installation", Earlier, true, false};
// An upgrade that was ended half-way through its extraction (killed, or a power cut): the earlier
// files set aside, the main program already replaced by a part of the new one, and a file the
// earlier installation did not have.
void EndedHalfWay(Machine& m) {
  Earlier(m);
  const std::string aside = T(install::kSetAsideFolder);
  for (const std::string& folder : {aside, aside + "duzozudiv\\", aside + "duzozudiv\\客户端\\"})
    m.os.directories.insert(folder);
  for (const std::string& path : {X(kMainProgram), X("客户端\\配置.ini"), T("install.bat")}) {
    m.os.files[aside + path.substr(std::strlen(kTarget))] = m.os.files.at(path);
    m.os.files.erase(path);
  }
  m.os.files[X(kMainProgram)] = "MZ new, cut sh";
  m.os.files[X("新版.dll")] = "MZ new";
  m.os.files[aside + install::kNewEntriesFile] = "duzozudiv\\新版.dll\n";
}
const Road kEndedHalfWay{"upgrade after one ended half-way", EndedHalfWay, true, false};
// The earlier installation's application still runs.
const Road kFilesInUse{"refusal of files in use",
                       [](Machine& m) {
                         Earlier(m);
                         m.os.held_by[X(kMainProgram)] = "澄岚汽车用品销售工作系统";
                       },
                       false, true};

using Files = std::map<std::string, std::string>;

// The earlier installation that the files show: a file set aside by a run ended half-way in its
// place, and nothing that run created.
Files EarlierInstallation(const Files& files) {
  const std::string aside = T(install::kSetAsideFolder);
  const std::string list = aside + install::kNewEntriesFile;
  const std::string created = files.contains(list) ? files.at(list) : "";
  Files earlier;
  for (const auto& [path, bytes] : files) {
    if (!path.starts_with(kExtracted) && path != T("install.bat")) continue;
    if (created.find(path.substr(std::strlen(kTarget)) + "\n") == std::string::npos)
      earlier[path] = bytes;
  }
  for (const auto& [path, bytes] : files)
    if (path.starts_with(aside) && path != list)
      earlier[kTarget + path.substr(aside.size())] = bytes;
  return earlier;
}

// The installation's own files: the extracted folder, the launcher and the set-aside folder.
Files Installed(const Files& files) {
  Files installed;
  for (const auto& [path, bytes] : files)
    if (path.starts_with(kExtracted) || path == T("install.bat") ||
        path.starts_with(T(install::kSetAsideFolder)))
      installed[path] = bytes;
  return installed;
}

// What one run did, and the rules it broke.
struct Outcome {
  bool installed = false;
  Paths broken;
  std::vector<FaultPlan::Call> calls;
};

bool OfTheWindow(const FaultPlan::Call& call) {
  static const std::vector<doubles::Operation> window = doubles::RecordingToolkit::Operations();
  return std::any_of(window.begin(), window.end(), [&](const doubles::Operation& operation) {
    return call.operation == operation.name;
  });
}

bool NamesACause(const std::string& message) {
  return !message.empty() && message != install::kExtractionFailedText && !message.ends_with("：");
}

// Runs the whole installation, from the Install click to the installer's end, with the
// `at`-th operation failing `how` (none when unset), and checks the rules every installation
// keeps, whether it completes or stops.
Outcome Install(const Road& road, std::optional<std::uint64_t> at, Fault how) {
  Machine m;
  road.arrange(m);
  Outcome run;
  auto broke = [&run](std::string rule) { run.broken.push_back(std::move(rule)); };

  const auto files_before = m.os.files;
  const Files earlier = EarlierInstallation(files_before);
  m.plan.Arm(at, how);
  try {
    if (m.toolkit.Click("btnInstall") != "btnInstall") broke("Install did not take the click");
  } catch (const std::exception& error) {
    broke(std::string("a failure escaped the window: ") + error.what());
  }
  const std::string caption = m.toolkit.state("BCButton1").caption;
  if (!m.toolkit.state("btnClose").enabled) broke("Close left disabled");
  if (m.toolkit.cursor != ui::Cursor::Default) broke("the hourglass left on");
  if (m.os.open_resources != 0) broke("a resource left open");
  Paths shown = m.toolkit.messages;
  const bool given_back_at_once = m.os.protected_folders.empty() && m.os.held_folders.empty();
  // The installer ends.
  m.main.reset();
  m.plan.Disarm();
  run.calls = m.plan.calls();

  const std::optional<FaultPlan::Call>& failed = m.plan.failed();
  auto failed_in = [&](std::initializer_list<const char*> operations) {
    return failed && std::any_of(operations.begin(), operations.end(),
                                 [&](const char* name) { return failed->operation == name; });
  };
  // A failed deletion leaves its file, when the program had no later look at it.
  auto deletion_failed = [&](const std::string& path) {
    if (!failed_in({"RemoveFile", "FileExists"}) || failed->about != path) return false;
    for (std::size_t k = *at; k < run.calls.size(); ++k)
      if (run.calls[k].about == path &&
          (run.calls[k].operation == "RemoveFile" || run.calls[k].operation == "FileExists"))
        return false;
    return true;
  };
  const bool restore_failed = failed_in({"RestoreFolderSecurity"});
  const std::string fault_text = failed ? FaultPlan::FailureText(failed->operation) : "";

  for (const std::string& path : kTemporaryFiles)
    if (m.os.files.contains(path) && !deletion_failed(path)) broke(path + " left behind");
  // The earlier installation's files set aside: none stays, unless deleting it failed or the
  // message says where it lies.
  const std::string set_aside = T(install::kSetAsideFolder);
  const bool set_aside_kept =
      failed_in({"RemoveFile", "FileExists", "RemoveFolder", "MoveEntry"}) &&
      failed->about.starts_with(set_aside);
  const bool not_put_back = std::any_of(
      m.toolkit.messages.begin(), m.toolkit.messages.end(),
      [](const std::string& message) { return message.find("没能放回原处") != std::string::npos; });
  // A run that stopped before it looked leaves what an earlier one set aside as it was.
  const bool unchanged = Installed(m.os.files) == Installed(files_before);
  if (!set_aside_kept && !not_put_back && !unchanged) {
    for (const auto& [path, bytes] : m.os.files)
      if (path.starts_with(set_aside)) broke(path + " left set aside");
    if (m.os.directories.contains(set_aside)) broke("the set-aside folder left");
  }
  // Folders made below it keep the protection they were made with.
  const std::string removed = T(install::kRemovedFolder);
  const bool given_back =
      m.os.held_folders.empty() && m.os.held_shut.empty() &&
      std::all_of(m.os.protected_folders.begin(), m.os.protected_folders.end(),
                  [&](const std::string& folder) {
                    return folder.starts_with(set_aside) || folder.starts_with(removed);
                  });
  if (!restore_failed && !given_back) broke("the folder not given back");

  // The installation is complete once the application has been started through install.bat.
  const Paths opened = m.os.Logged("open");
  const auto launches = std::count(opened.begin(), opened.end(), T("install.bat"));
  run.installed = launches != 0;
  // A run that puts back what one ended half-way set aside says so first.
  Paths messages = m.toolkit.messages;
  for (Paths* list : {&messages, &shown})
    if (!list->empty() && list->front() == install::kEndedRunRestoredText)
      list->erase(list->begin());
  // Code a failure left where the application runs (a new file a recovery could not remove) is
  // moved where nothing runs it, and the user is told where.
  const bool code_moved = std::any_of(m.os.files.begin(), m.os.files.end(), [&](const auto& file) {
    return file.first.starts_with(removed);
  });
  for (Paths* list : {&messages, &shown})
    std::erase_if(*list, [&](const std::string& message) {
      return code_moved && message.starts_with("安装文件夹里有不属于本系统的程序文件");
    });
  if (run.installed) {
    if (launches != 1) broke("install.bat started " + std::to_string(launches) + " times");
    for (const auto& [path, bytes] : doubles::kExtractedFiles)
      if (m.os.files[X(path)] != bytes) broke("installed, with " + X(path) + " wrong");
    if (m.os.files[T("install.bat")] != m.os.resources.at("DINSTALL"))
      broke("installed, with install.bat wrong");
    // What fails once the application has started is the window's showing it (told, and the
    // installation stays complete) or the cleanup (ignored).
    const auto launch = std::find_if(run.calls.begin(), run.calls.end(), [](const auto& call) {
      return call.operation == "StartHidden" && call.about == T("install.bat");
    });
    const bool after_launch =
        failed && static_cast<std::uint64_t>(launch - run.calls.begin()) + 1 < *at;
    if (caption != ui::kInstalledText &&
        !(failed_in({"Control::SetCaption"}) && failed->about == ui::kInstalledText))
      broke("installed, and the display not saying so: " + caption);
    const bool window_failed = after_launch && how == Fault::kThrows && OfTheWindow(*failed);
    Paths expected = window_failed ? Paths{fault_text} : Paths{};
    if (shown != expected)
      broke("installed, and " + std::to_string(shown.size()) + " messages shown");
    // The one failure left when the installer ends is that of giving the folder back.
    if (restore_failed) expected.push_back(fault_text);
    if (messages != expected)
      broke(std::to_string(messages.size() - shown.size()) + " messages as the installer ended");
    return run;
  }

  if (caption == ui::kInstalledText) broke("stopped, and the display says installed");
  // Whatever stopped it, the earlier installation is as it was, every file byte for byte and
  // nothing added, or as the run found it; unless the message names what was not put back and
  // where its copy lies.
  const Files now = Installed(m.os.files);
  if (unchanged) {
  } else if (not_put_back) {
    if (messages.empty() || messages.back().find(set_aside) == std::string::npos)
      broke("not put back, without saying where the earlier copy lies");
  } else if (now != Installed(files_before)) {
    for (const auto& [path, bytes] : earlier)
      if (auto found = now.find(path); found == now.end() || found->second != bytes)
        broke("the earlier " + path + " not put back");
    for (const auto& [path, bytes] : now)
      if (!earlier.contains(path) && !deletion_failed(path) && !set_aside_kept)
        broke(path + " written and left");
  }
  if (m.os.contained_running != 0) broke("the extraction's programs still run");
  // No failure of one call makes the refusal let the installation write over the earlier one.
  if (road.refused && m.os.files != files_before) broke("files written or deleted");
  // The stand-in extraction always ends, within half a minute: a stop put down to its taking
  // too long names the wrong cause.
  for (const std::string& message : messages)
    if (message.find(install::kExtractionTooLongCause) != std::string::npos)
      broke("the extraction said to take too long");
  if (!given_back_at_once && !restore_failed) broke("the folder kept after the stop");
  if (messages != shown) broke("a message after the stop, as the installer ended");
  const bool own_stop =
      messages == Paths{install::kFolderFailedText} || messages == Paths{install::kInvalidDiskText};
  const bool message_lost = failed_in({"Toolkit::ShowMessage"}) && how == Fault::kFails;
  if (own_stop) return run;
  if (message_lost) {
    if (!messages.empty()) broke("a message shown after one was lost");
    if (!NamesACause(failed->about)) broke("the lost message named no cause: " + failed->about);
    return run;
  }
  if (messages.size() != 1) {
    std::string all;
    for (const std::string& message : messages) all += " [" + message + "]";
    broke(std::to_string(messages.size()) + " messages:" + all);
    return run;
  }
  if (!NamesACause(messages.front())) broke("the message names no cause: " + messages.front());
  // A failure raised is what the user reads, unless its operation says what it means: a name
  // that cannot be decoded is the payload's fault.
  if (failed && how == Fault::kThrows && !failed_in({"DecodeGbk"}) &&
      messages.front().find(fault_text) == std::string::npos)
    broke("the message does not name the failure: " + messages.front());
  return run;
}

// Runs every operation of the road failing in turn; returns the number of runs.
std::size_t EveryFaultOn(const Road& road) {
  const Outcome counted = Install(road, std::nullopt, Fault::kThrows);
  for (const std::string& rule : counted.broken) ADD_FAILURE() << road.name << ": " << rule;
  EXPECT_EQ(counted.installed, road.installs) << road.name;

  const FaultPlan ways(doubles::InstallationOperations());
  std::size_t runs = 0, installed = 0, shown = 0;
  std::map<std::string, std::size_t> broken;  // rule broken by operation and way -> runs
  for (std::uint64_t k = 1; k <= counted.calls.size(); ++k) {
    const FaultPlan::Call& call = counted.calls[k - 1];
    for (Fault how : ways.WaysOf(call.operation)) {
      const Outcome run = Install(road, k, how);
      ++runs;
      if (run.installed) ++installed;
      if (run.calls.size() < k || run.calls[k - 1].operation != call.operation)
        ADD_FAILURE() << road.name << ": call " << k << " is not " << call.operation
                      << " again: the runs are not repeatable";
      for (const std::string& rule : run.broken) {
        const std::string key = call.operation + " " + doubles::FaultName(how) + ": " + rule;
        if (broken[key]++ == 0 && shown++ < 40)
          ADD_FAILURE() << road.name << ", call " << k << " of " << counted.calls.size() << ", "
                        << call.operation << "(" << call.about << ") " << doubles::FaultName(how)
                        << ": " << rule;
      }
    }
  }
  for (const auto& [key, count] : broken)
    ADD_FAILURE() << road.name << ": " << count << " runs: " << key;

  std::cout << "[ FAULTS   ] " << road.name << ": " << counted.calls.size() << " operations, "
            << runs << " runs with one failing, " << installed << " of them installed, "
            << runs - installed << " stopped\n";
  ::testing::Test::RecordProperty("operations", static_cast<int>(counted.calls.size()));
  ::testing::Test::RecordProperty("runs", static_cast<int>(runs));
  return runs;
}

TEST(FaultInjection, FreshInstallation) { EveryFaultOn(kFresh); }

TEST(FaultInjection, UpgradeOverAnEarlierInstallation) { EveryFaultOn(kUpgrade); }

TEST(FaultInjection, RefusalOfFilesInUse) { EveryFaultOn(kFilesInUse); }

TEST(FaultInjection, UpgradeAfterOneEndedHalfWay) { EveryFaultOn(kEndedHalfWay); }

// Every operation the plan knows is reached on one of the roads, so that each is made to fail;
// one it does not know is called by none.
TEST(FaultInjection, ReachesEveryOperation) {
  const FaultPlan plan(doubles::InstallationOperations());
  std::set<std::string> called;
  std::size_t runs = 0;
  for (const Road* road : {&kFresh, &kUpgrade, &kFilesInUse, &kEndedHalfWay}) {
    const Outcome counted = Install(*road, std::nullopt, Fault::kThrows);
    for (const FaultPlan::Call& call : counted.calls) {
      called.insert(call.operation);
      runs += plan.WaysOf(call.operation).size();
    }
  }
  const Paths known = plan.Known();
  for (const std::string& operation : known)
    EXPECT_TRUE(called.contains(operation)) << operation << " is reached on no road";
  for (const std::string& operation : called)
    EXPECT_TRUE(std::find(known.begin(), known.end(), operation) != known.end())
        << operation << " is called, but the fault plan does not know how it fails";
  std::cout << "[ FAULTS   ] " << known.size() << " operations known, " << runs
            << " runs with one failing on the four roads\n";
  ::testing::Test::RecordProperty("runs", static_cast<int>(runs));
}

}  // namespace
