// Nothing that a standard user could change reaches the installer, which runs as administrator:
// each folder is made the administrators' before what lies in it is looked at, code the payload
// does not hold is moved where nothing runs it, what the installer runs is held shut from its
// write until it is no longer read, and a file that cannot be replaced is named for what keeps
// it. Owners, link counts and holds live in the memory system: the real system keeps them where
// Wine does not.
#include <gtest/gtest.h>

#include <algorithm>

#include "install/catalogue.h"
#include "install/failure_texts.h"
#include "install/set_aside.h"
#include "tests/install_paths.h"
#include "tests/test_window.h"
#include "ui/main_window.h"

namespace {

using Paths = std::vector<std::string>;

using doubles::kExtracted;
using doubles::kTarget;
using doubles::T;
using doubles::X;

const std::string kMainProgram = X("澄岚汽车用品销售工作系统.exe");
const std::string kConfig = X("客户端\\配置.ini");
const std::string kScript = T(install::kExtractionScriptFile);
const std::string kSecondScript = X(install::kSecondScriptFile);
const std::string kLauncher = T(install::kLauncherFile);

// A window ready to install over an earlier installation.
struct Upgrade : doubles::TestWindow {
  Upgrade() {
    os.AddDrive("d:");
    os.resources = doubles::ProgramResources();
    doubles::AddEarlierInstallation(os);
  }
  void Install() {
    Open();
    Agree();
    ASSERT_EQ(toolkit.Click("btnInstall"), "btnInstall");
  }
  std::size_t Logged(const std::string& entry) const {
    return std::find(os.log.begin(), os.log.end(), entry) - os.log.begin();
  }
  std::size_t LastLogged(const std::string& entry) const {
    const auto found = std::find(os.log.rbegin(), os.log.rend(), entry);
    return found == os.log.rend() ? os.log.size() : os.log.rend() - found - 1;
  }
  bool Installed() { return (*this)["BCButton1"].caption == ui::kInstalledText; }
};

// A user who owns a data folder below the application's creates a folder below it while the
// installer checks the disk. It is the administrators' before the extraction starts, and every
// folder was made theirs before it was listed for the last time.
TEST(UntrustedTree, FolderMadeBelowAForeignFolderDuringTheChecksIsTheAdministrators) {
  Upgrade w;
  const std::string data = X("客户端\\"), planted = X("客户端\\皮肤\\");
  w.os.owners[data] = install::FolderOwner::kSomeoneElse;
  w.os.after_listing = [&](const std::string& folder) {
    if (folder != data || w.os.directories.contains(planted)) return;
    w.os.directories.insert(planted);
    w.os.owners[planted] = install::FolderOwner::kSomeoneElse;
  };
  w.Install();
  EXPECT_TRUE(w.Installed());
  EXPECT_TRUE(w.os.owners.empty());
  const std::size_t extraction = w.Logged("open " + kScript);
  EXPECT_LT(w.Logged("protect-entry " + planted), extraction);
  for (const std::string& folder : {std::string(kExtracted), data, planted})
    EXPECT_LT(w.Logged("protect-entry " + folder), w.LastLogged("walk " + folder)) << folder;
}

// Code the payload does not hold goes, whoever owns it: the administrators own it once anyone
// who could write the folder may have written it.
TEST(UntrustedTree, StrayCodeIsMovedWhereNothingRunsItAndKept) {
  Upgrade w;
  const std::string stray = X("version.dll"), nested = X("客户端\\插件.ocx"),
                    data = X("客户端\\账本.db");
  w.os.files[stray] = "MZ planted";
  w.os.files[nested] = "MZ plug-in";
  w.os.files[data] = "the users' accounts";
  // Told as a failure would be: once the temporary files are gone and Close can be used.
  w.toolkit.on_message = [&](const std::string&) {
    EXPECT_FALSE(w.os.files.contains(T("7z.exe")));
    EXPECT_TRUE(w["btnClose"].enabled);
  };
  w.Install();
  EXPECT_TRUE(w.Installed());
  EXPECT_FALSE(w.os.files.contains(stray));
  EXPECT_FALSE(w.os.files.contains(nested));
  const std::string removed = T(install::kRemovedFolder);
  EXPECT_EQ(w.os.files.at(removed + "duzozudiv\\version.dll"), "MZ planted");
  EXPECT_EQ(w.os.files.at(removed + "duzozudiv\\客户端\\插件.ocx"), "MZ plug-in");
  EXPECT_EQ(w.os.files.at(data), "the users' accounts");
  // Moved before the extraction starts, and out of the set-aside folder, which goes.
  EXPECT_LT(w.Logged("move " + stray + " -> " + T("previous\\duzozudiv\\version.dll")),
            w.Logged("open " + kScript));
  EXPECT_FALSE(w.os.directories.contains(T(install::kSetAsideFolder)));
  EXPECT_EQ(w.toolkit.messages,
            Paths{install::MovedCodeText(
                removed, {"duzozudiv\\version.dll", "duzozudiv\\客户端\\插件.ocx"})});
}

// A failed upgrade keeps the earlier installation whole, its extra code included: nothing of it
// runs as administrator, for nothing is started.
TEST(UntrustedTree, StrayCodeIsPutBackWhenTheUpgradeFails) {
  Upgrade w;
  w.os.files[X("version.dll")] = "MZ earlier";
  w.os.extraction.probe_after_ms.reset();
  w.os.extraction.status = 2;
  w.Install();
  ASSERT_EQ(w.toolkit.messages.size(), 1u);
  EXPECT_EQ(w.os.files.at(X("version.dll")), "MZ earlier");
  EXPECT_FALSE(w.os.directories.contains(T(install::kRemovedFolder)));
}

// Each file the installer runs is held shut from its write until it is no longer read: the
// archive program and its script until the extraction has ended, the second script and the
// launcher until the installer ends. Then each is let go before it is deleted.
TEST(UntrustedTree, WhatTheInstallerRunsIsHeldShut) {
  Upgrade w;
  const Paths archive = {T("7z.dll"), T("7z.exe"), kScript};
  std::multiset<std::string> during_extraction, after_launcher;
  w.clock.At(5'000, [&] { during_extraction = w.os.held_shut; });
  w.clock.At(20'000, [&] { after_launcher = w.os.held_shut; });
  w.Install();
  EXPECT_TRUE(w.Installed());
  EXPECT_EQ(during_extraction, std::multiset<std::string>(archive.begin(), archive.end()));
  EXPECT_EQ(after_launcher, (std::multiset<std::string>{T("7z.dll"), T("7z.exe"), kScript,
                                                        kSecondScript, kLauncher}));
  EXPECT_EQ(w.os.held_shut, (std::multiset<std::string>{kSecondScript, kLauncher}));
  for (const std::string& file : archive) EXPECT_FALSE(w.os.files.contains(file)) << file;
  w.main.reset();
  EXPECT_TRUE(w.os.held_shut.empty());
}

// Where the disk keeps no ACLs, the archive is held too until the extraction has ended, and the
// application's code from its last check until the installer ends; its data is not.
TEST(UntrustedTree, CodeIsHeldOnADiskWithoutAcls) {
  Upgrade w;
  w.os.folder_facts[kTarget] = {true, false, false, install::FolderOwner::kUnknown};
  bool archive_held = false;
  w.clock.At(5'000, [&] { archive_held = w.os.held_shut.contains(T(install::kPayloadFile)); });
  w.Install();
  EXPECT_TRUE(w.Installed());
  EXPECT_TRUE(archive_held);
  EXPECT_FALSE(w.os.files.contains(T(install::kPayloadFile)));
  EXPECT_TRUE(w.os.held_shut.contains(kMainProgram));
  EXPECT_FALSE(w.os.held_shut.contains(kConfig));
  w.main.reset();
  EXPECT_TRUE(w.os.held_shut.empty());
}

// Something that changes a file between its write and its hold is found through the hold.
TEST(UntrustedTree, FileChangedBeforeItIsHeldStopsTheInstallation) {
  for (const std::string& file : {T("7z.exe"), kScript, kLauncher}) {
    Upgrade w;
    w.os.after_write = [&](const std::string& path) {
      if (path == file) w.os.Replace(path, "changed");
    };
    w.Install();
    EXPECT_FALSE(w.Installed()) << file;
    ASSERT_EQ(w.toolkit.messages.size(), 1u) << file;
    EXPECT_TRUE(w.toolkit.messages[0].starts_with("文件 \"" + file + "\" 被改动了"))
        << w.toolkit.messages[0];
    // Nothing changed is run: not the archive program, not the application.
    if (file != kLauncher) {
      EXPECT_EQ(w.Logged("open " + kScript), w.os.log.size()) << file;
    }
    EXPECT_EQ(w.Logged("open " + kLauncher), w.os.log.size()) << file;
  }
}

// A file taken away as soon as it is written (by a security program, say) cannot be held: it is
// told as taken away, as before the extraction starts, not as a file that cannot be opened.
TEST(UntrustedTree, ArchiveProgramTakenAwayBeforeItIsHeldIsToldAsRemoved) {
  Upgrade w;
  w.os.after_write = [&](const std::string& path) {
    if (path == T("7z.exe")) w.os.files.erase(path);
  };
  w.Install();
  EXPECT_EQ(w.toolkit.messages,
            Paths{install::ExtractionFailedText(install::ArchiveProgramRemovedCause("7z.exe")) +
                  "\n" + install::kEarlierRestoredText});
  EXPECT_EQ(w.Logged("open " + kScript), w.os.log.size());
}

// Only another program's hold is "in use"; anything else is named as it is, before any
// security is changed.
TEST(UntrustedTree, FileThatCannotBeReplacedForAnotherCauseIsNamedAsItIs) {
  Upgrade w;
  const std::string denied = "无法替换文件 \"" + kMainProgram + "\"：拒绝访问。";
  w.os.replace_refused[kMainProgram] = denied;
  w.Install();
  EXPECT_EQ(w.toolkit.messages, Paths{denied});
  EXPECT_TRUE(w.os.Logged("protect").empty());
  EXPECT_TRUE(w.os.Logged("protect-entry").empty());
}

}  // namespace
