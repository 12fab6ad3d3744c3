#include "install/tree_safety.h"

#include <gtest/gtest.h>

namespace {

using install::FolderOwner;
using install::TreeEntry;

constexpr char kTarget[] = "d:\\duzozudiv\\";
const std::string kX = std::string(kTarget) + "duzozudiv\\";
const std::vector<std::string> kPayload = {kX + "app.exe", kX + "client\\core.dll",
                                           kX + "client\\data.ini"};

TreeEntry Folder(const std::string& path) { return {path, true, false, std::nullopt}; }
TreeEntry File(const std::string& path, std::optional<FolderOwner> owner = std::nullopt) {
  return {path, false, false, owner};
}
TreeEntry Link(const std::string& path) { return {path, path.ends_with('\\'), true, std::nullopt}; }

// An earlier installation as the installer left it.
std::vector<TreeEntry> Earlier() {
  return {File(std::string(kTarget) + "install.bat", FolderOwner::kAdministrators),
          Folder(kX),
          File(kX + "app.exe"),
          File(kX + "un7zip_qelsystemii.bat", FolderOwner::kAdministrators),
          Folder(kX + "client\\"),
          File(kX + "client\\core.dll"),
          File(kX + "client\\data.ini")};
}

struct Tree {
  const char* name;
  std::vector<TreeEntry> more;  // beside the earlier installation
  bool keeps_access_control;
  std::string reason;  // "": safe
};

void PrintTo(const Tree& value, std::ostream* out) { *out << value.name; }

class TreeTest : public ::testing::TestWithParam<Tree> {};

TEST_P(TreeTest, RefusesWhatCouldLeadElsewhereOrRunUnlessItIsOurs) {
  const Tree& tree = GetParam();
  std::vector<TreeEntry> entries = Earlier();
  entries.insert(entries.end(), tree.more.begin(), tree.more.end());
  const install::FolderVerdict verdict =
      install::JudgeTree(kTarget, entries, kPayload, tree.keeps_access_control);
  EXPECT_EQ(verdict.safe, tree.reason.empty());
  EXPECT_EQ(verdict.reason, tree.reason);
}

const std::string kLinked = "\" 是指向别处的链接（重解析点）";
const std::string kForeign =
    "\" 不是安装包里的文件，却可能被当作程序运行，而它的所有者不是管理员、系统或当前用户";

INSTANTIATE_TEST_SUITE_P(
    Table, TreeTest,
    ::testing::Values(
        Tree{"UntouchedEarlierInstallation", {}, true, ""},
        Tree{"LinkAsTheExtractedFolder",
             {Link(std::string(kTarget) + "other\\")},
             true,
             "其中的 \"other\\" + kLinked},
        Tree{"LinkAsAPayloadFolder",
             {Link(kX + "server\\")},
             true,
             "其中的 \"duzozudiv\\server\\" + kLinked},
        Tree{"LinkDeepDown",
             {Link(kX + "client\\skin\\")},
             true,
             "其中的 \"duzozudiv\\client\\skin\\" + kLinked},
        Tree{"LinkToAFile",
             {Link(kX + "client\\core.dll")},
             true,
             "其中的 \"duzozudiv\\client\\core.dll" + kLinked},
        // Links are refused even where no owners are kept: they lead the extraction elsewhere.
        Tree{"LinkOnAVolumeWithoutOwners",
             {Link(kX + "server\\")},
             false,
             "其中的 \"duzozudiv\\server\\" + kLinked},
        Tree{"ForeignLibraryNotInThePayload",
             {File(kX + "client\\version.dll", FolderOwner::kSomeoneElse)},
             true,
             "其中的 \"duzozudiv\\client\\version.dll" + kForeign},
        Tree{"ForeignProgramWithAnUpperCaseName",
             {File(kX + "HELPER.EXE", FolderOwner::kSomeoneElse)},
             true,
             "其中的 \"duzozudiv\\HELPER.EXE" + kForeign},
        Tree{"TrailingDotIsStillALibrary",
             {File(kX + "evil.dll.", FolderOwner::kSomeoneElse)},
             true,
             "其中的 \"duzozudiv\\evil.dll." + kForeign},
        Tree{"RedirectionFolder",
             {{kX + "app.exe.local\\", true, false, FolderOwner::kSomeoneElse}},
             true,
             "其中的 \"duzozudiv\\app.exe.local\\" + kForeign},
        Tree{"ManifestOfUnknownOwner",
             {File(kX + "app.exe.manifest", FolderOwner::kUnknown)},
             true,
             "其中的 \"duzozudiv\\app.exe.manifest" + kForeign},
        Tree{"ForeignDataFileStays",
             {File(kX + "client\\notes.txt", FolderOwner::kSomeoneElse)},
             true,
             ""},
        Tree{"ForeignFolderNamedLikeAProgramStays",
             {{kX + "backup.exe\\", true, false, FolderOwner::kSomeoneElse}},
             true,
             ""},
        // The archive program replaces it with the payload's own.
        Tree{"ForeignFileThePayloadHolds",
             {File(kX + "CLIENT\\Core.dll", FolderOwner::kSomeoneElse)},
             true,
             ""},
        Tree{"TrustedOwnersMayAddCode",
             {File(kX + "a.dll", FolderOwner::kAdministrators),
              File(kX + "b.dll", FolderOwner::kSystem),
              File(kX + "c.dll", FolderOwner::kTrustedInstaller),
              File(kX + "d.dll", FolderOwner::kInstallingUser)},
             true,
             ""},
        Tree{"NoOwnersToJudgeOnAVolumeWithoutThem",
             {File(kX + "version.dll", FolderOwner::kUnknown)},
             false,
             ""}),
    [](const ::testing::TestParamInfo<Tree>& info) { return info.param.name; });

TEST(TreeSafety, OwnerIsReadOnlyWhereItDecides) {
  EXPECT_TRUE(install::NeedsOwner(File(kX + "x.dll"), kPayload));
  EXPECT_TRUE(install::NeedsOwner(Folder(kX + "app.exe.local\\"), kPayload));
  EXPECT_FALSE(install::NeedsOwner(File(kX + "app.exe"), kPayload));
  EXPECT_FALSE(install::NeedsOwner(File(kX + "readme.txt"), kPayload));
  EXPECT_FALSE(install::NeedsOwner(Folder(kX + "client\\"), kPayload));
  EXPECT_FALSE(install::NeedsOwner(Link(kX + "x.dll"), kPayload));
}

}  // namespace
