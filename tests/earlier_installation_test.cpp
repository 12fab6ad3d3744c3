// An upgrade that fails keeps the earlier installation: the files the extraction replaces are set
// aside before it starts and put back, byte for byte, after any failure, also by the next run when
// the installer was ended half-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "install/failure_texts.h"
#include "install/set_aside.h"
#include "tests/doubles/code_page_936.h"
#include "tests/doubles/test_archive.h"
#include "tests/install_paths.h"
#include "tests/test_window.h"

namespace {

using Paths = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

using doubles::kExtracted;
using doubles::kTarget;
using doubles::T;
using doubles::X;
std::string Aside(const std::string& path) {
  return T(install::kSetAsideFolder) + path.substr(std::strlen(kTarget));
}

const std::string kMainProgram = X("澄岚汽车用品销售工作系统.exe");
const std::string kConfig = X("客户端\\配置.ini");
// The application's users keep their data beside it: the payload holds no such file.
const std::string kUserData = X("客户端\\账本.db");

// A window ready to install over an earlier installation of other bytes, with a data file of
// the users' own.
struct Upgrade : doubles::TestWindow {
  Upgrade() {
    os.AddDrive("d:");
    os.resources = doubles::ProgramResources();
    doubles::AddEarlierInstallation(os);
    for (const std::string& path : {kMainProgram, kConfig}) os.files[path] = "old " + path;
    os.files[kUserData] = "the users' accounts";
    Open();
    Agree();
  }
  // Everything of the installation: below the target folder, but the installer's own files.
  Files Installation() const {
    Files installed;
    for (const auto& [path, bytes] : os.files)
      if (path.starts_with(kExtracted) || path == T("install.bat") ||
          path.starts_with(T(install::kSetAsideFolder)))
        installed[path] = bytes;
    return installed;
  }
  std::size_t Logged(const std::string& entry) const {
    return std::find(os.log.begin(), os.log.end(), entry) - os.log.begin();
  }
};

// Whatever stops the extraction, the extraction's programs end first, then every replaced file
// goes back and every new one goes: the earlier installation as it was, the set-aside folder
// gone, and the message says so.
TEST(EarlierInstallation, FailedExtractionPutsEveryReplacedFileBack) {
  struct Stop {
    const char* name;
    std::function<void(Upgrade&)> arrange;
    bool ended;  // the installer ended the extraction's programs
  };
  const Stop stops[] = {
      {"archive program fails after writing",
       [](Upgrade& w) {
         w.os.extraction.probe_after_ms.reset();
         w.os.extraction.status = 2;
       },
       false},
      {"a file found damaged while the archive program still runs",
       [](Upgrade& w) {
         w.os.extraction.hangs = true;
         w.clock.At(5'000, [&w] { w.os.files[kConfig] = "damaged"; });
       },
       true},
      // Full once the earlier files are set aside: nothing new fits.
      {"the disk fills",
       [](Upgrade& w) {
         w.os.after_write = [&w](const std::string& path) {
           if (path.ends_with(install::kNewEntriesFile)) w.os.capacity["d:"] = 1;
         };
       },
       false},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    Upgrade w;
    const Files before = w.Installation();
    stop.arrange(w);
    ASSERT_EQ(w.toolkit.Click("btnInstall"), "btnInstall");
    ASSERT_EQ(w.toolkit.messages.size(), 1u);
    EXPECT_TRUE(w.toolkit.messages[0].ends_with(std::string("\n") + install::kEarlierRestoredText))
        << w.toolkit.messages[0];
    EXPECT_EQ(w.Installation(), before);
    EXPECT_FALSE(w.os.directories.contains(T(install::kSetAsideFolder)));
    EXPECT_EQ(w.os.contained_running, 0);
    const std::size_t put_back = w.Logged("move " + Aside(kMainProgram) + " -> " + kMainProgram);
    ASSERT_LT(put_back, w.os.log.size());
    if (stop.ended) {
      EXPECT_LT(w.Logged("end " + T("un7zip_duzozudiv.bat")), put_back);
    }
    // The folder is given back once everything is back.
    EXPECT_GT(w.Logged("restore " + std::string(kTarget)), put_back);
  }
}

// The archive program makes the payload's empty folders too: a failed fresh installation takes
// them away with the rest.
TEST(EarlierInstallation, FailedFreshInstallationLeavesNoFolderBehind) {
  doubles::TestWindow w;
  w.os.AddDrive("d:");
  w.os.resources = doubles::ProgramResources();
  std::vector<doubles::ArchiveEntry> entries = {{"duzozudiv/", ""},
                                                {doubles::ToGbk("duzozudiv/客户端/"), ""},
                                                {"duzozudiv/server/logs/", ""}};
  for (const auto& [path, bytes] : doubles::kExtractedFiles) {
    std::string name = "duzozudiv/" + path;
    std::replace(name.begin(), name.end(), '\\', '/');
    entries.push_back({doubles::ToGbk(name), bytes});
  }
  const std::string payload = doubles::StoredArchive(entries);
  w.os.resources["DUZOZUDIV"] = payload;
  w.os.resources["DUZOZUDIVSHA256"] = doubles::MemorySystem::DigestOf(payload);
  w.os.extraction.probe_after_ms.reset();
  w.os.extraction.status = 2;
  w.clock.At(1'500, [&w] {
    for (const char* folder : {"server\\", "server\\logs\\"}) w.os.directories.insert(X(folder));
  });
  w.Open();
  w.Agree();
  ASSERT_EQ(w.toolkit.Click("btnInstall"), "btnInstall");
  ASSERT_EQ(w.toolkit.messages.size(), 1u);
  Paths left;
  for (const std::string& folder : w.os.directories)
    if (folder.starts_with(kTarget)) left.push_back(folder);
  for (const auto& [path, bytes] : w.os.files)
    if (path.starts_with(kTarget)) left.push_back(path);
  EXPECT_EQ(left, Paths{kTarget});
}

// Windows names a file whatever the letter case: an earlier file spelled otherwise than the
// payload spells it is the one the extraction replaces, set aside and put back under its own name.
TEST(EarlierInstallation, FileSpelledInOtherLettersIsSetAsideToo) {
  Upgrade w;
  const std::string spelled = X("ZERARIVUR.EXE");
  w.os.files[spelled] = "MZ earlier probe";
  w.os.files.erase(X("zerarivur.exe"));
  w.os.extraction.probe_after_ms.reset();
  w.os.extraction.status = 2;
  std::string listed;
  w.os.after_write = [&w, &listed](const std::string& path) {
    if (path.ends_with(install::kNewEntriesFile)) listed = w.os.files.at(path);
  };
  ASSERT_EQ(w.toolkit.Click("btnInstall"), "btnInstall");
  EXPECT_LT(w.Logged("move " + spelled + " -> " + Aside(spelled)), w.os.log.size());
  EXPECT_EQ(w.os.files.at(spelled), "MZ earlier probe");
  // Not taken for a file the extraction creates, which would be deleted as new.
  EXPECT_EQ(listed.find("zerarivur"), std::string::npos) << listed;
}

// Set aside on the same disk, so the room check counts every replaced file whole: an upgrade
// that fits only if the earlier files made room is refused before anything is written.
TEST(EarlierInstallation, RoomCountsEveryReplacedFileWhole) {
  Upgrade w;
  std::uint64_t used = 0;
  for (const auto& [path, bytes] : w.os.files) used += bytes.size();
  // Room for everything, but for one cluster of the extraction beside the earlier files.
  w.os.cluster = 1;
  std::uint64_t extracted = 0;
  for (const auto& [path, bytes] : doubles::kExtractedFiles) extracted += bytes.size();
  std::uint64_t written = 0;
  for (const char* name : {"DUZOZUDIV", "7Z", "7ZEXE", "DINSTALL"})
    written += w.os.resources.at(name).size();
  w.os.capacity["d:"] = used + written + extracted;
  const Files before = w.Installation();
  ASSERT_EQ(w.toolkit.Click("btnInstall"), "btnInstall");
  ASSERT_EQ(w.toolkit.messages.size(), 1u);
  EXPECT_TRUE(w.toolkit.messages[0].starts_with("磁盘 D: 的空间不够")) << w.toolkit.messages[0];
  EXPECT_EQ(w.Installation(), before);
}

// An earlier file that cannot be set aside (held by another program, say) stops the upgrade
// before the extraction starts; what was set aside until then goes back.
TEST(EarlierInstallation, FileThatCannotBeSetAsideStopsBeforeTheExtraction) {
  Upgrade w;
  const Files before = w.Installation();
  w.os.unmovable.insert(kMainProgram);
  ASSERT_EQ(w.toolkit.Click("btnInstall"), "btnInstall");
  ASSERT_EQ(w.toolkit.messages.size(), 1u);
  EXPECT_NE(w.toolkit.messages[0].find(kMainProgram), std::string::npos) << w.toolkit.messages[0];
  EXPECT_EQ(w.os.Logged("open"), Paths{});
  EXPECT_EQ(w.Installation(), before);
}

// A file that cannot be put back is named, with the place where its earlier copy lies, which
// stays there for the next run to put back.
TEST(EarlierInstallation, FileThatCannotBePutBackIsNamedWithItsCopy) {
  Upgrade w;
  w.os.extraction.probe_after_ms.reset();
  w.os.extraction.status = 2;
  w.os.unmovable.insert(Aside(kConfig));
  const std::string earlier = w.os.files.at(kConfig);
  ASSERT_EQ(w.toolkit.Click("btnInstall"), "btnInstall");
  ASSERT_EQ(w.toolkit.messages.size(), 1u);
  const std::string& message = w.toolkit.messages[0];
  EXPECT_NE(message.find(kConfig + "（原来的文件在 " + Aside(kConfig) + "）"), std::string::npos)
      << message;
  EXPECT_EQ(message.find(install::kEarlierRestoredText), std::string::npos);
  EXPECT_EQ(w.os.files.at(Aside(kConfig)), earlier);
  EXPECT_EQ(w.os.files.at(kMainProgram), "old " + kMainProgram);
}

// A run ended half-way (killed, a power cut) left the earlier files set aside: the next run puts
// them back before anything else and says so first, then installs.
TEST(EarlierInstallation, RunEndedHalfWayIsPutBackFirst) {
  struct Ended {
    const char* name;
    bool extracting;  // the list of new entries written: the extraction may have written
  };
  for (const Ended& ended : {Ended{"while setting aside", false}, Ended{"extracting", true}}) {
    SCOPED_TRACE(ended.name);
    Upgrade w;
    const Files earlier = w.Installation();
    for (const std::string& path : {kMainProgram, kConfig}) {
      w.os.directories.insert(Aside(path).substr(0, Aside(path).rfind('\\') + 1));
      w.os.files[Aside(path)] = w.os.files.at(path);
      w.os.files.erase(path);
    }
    w.os.directories.insert(T(install::kSetAsideFolder));
    if (ended.extracting) {
      w.os.files[kMainProgram] = "MZ new, cut sh";
      w.os.files[X("新版.dll")] = "MZ new";
      w.os.files[T(install::kSetAsideFolder) + install::kNewEntriesFile] = "duzozudiv\\新版.dll\n";
    }
    Files seen;
    w.toolkit.on_message = [&](const std::string&) { seen = w.Installation(); };
    ASSERT_EQ(w.toolkit.Click("btnInstall"), "btnInstall");
    EXPECT_EQ(w.toolkit.messages, Paths{install::kEndedRunRestoredText});
    EXPECT_EQ(seen, earlier);
    // Nothing was written before the earlier installation was back.
    EXPECT_LT(w.Logged("move " + Aside(kMainProgram) + " -> " + kMainProgram),
              w.Logged("write " + T("duzozudiv.7z")));
    EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
    EXPECT_EQ(w.os.files.at(kUserData), "the users' accounts");
    EXPECT_FALSE(w.os.files.contains(X("新版.dll")));
  }
}

// A list of new entries that leads out of the target folder, written by someone else, deletes
// nothing there.
TEST(EarlierInstallation, ListOfNewEntriesNeverLeadsOutOfTheFolder) {
  Upgrade w;
  w.os.files["d:\\boot.ini"] = "keep";
  w.os.files[T("keep.txt")] = "keep";
  w.os.directories.insert(T(install::kSetAsideFolder));
  w.os.files[T(install::kSetAsideFolder) + install::kNewEntriesFile] =
      "..\\boot.ini\nd:\\boot.ini\n\\boot.ini\nduzozudiv\\..\\keep.txt\nkeep.txt\n";
  ASSERT_EQ(w.toolkit.Click("btnInstall"), "btnInstall");
  EXPECT_EQ(w.os.files.at("d:\\boot.ini"), "keep");
  EXPECT_EQ(w.os.files.at(T("keep.txt")), "keep");
  EXPECT_EQ(w["BCButton1"].caption, ui::kInstalledText);
}

}  // namespace
