#include "install/tree_safety.h"

#include <gtest/gtest.h>

namespace {

using install::TreeEntry;

constexpr char kTarget[] = "d:\\duzozudiv\\";
const std::string kX = std::string(kTarget) + "duzozudiv\\";
const std::vector<std::string> kPayload = {kX + "app.exe", kX + "client\\core.dll",
                                           kX + "client\\data.ini"};

TreeEntry Folder(const std::string& path) { return {path, true, false}; }
TreeEntry File(const std::string& path, std::uint32_t names = 1) {
  return {path, false, false, names};
}
TreeEntry Link(const std::string& path) { return {path, path.ends_with('\\'), true}; }

// An earlier installation as the installer left it.
std::vector<TreeEntry> Earlier() {
  return {File(std::string(kTarget) + "install.bat"),
          Folder(kX),
          File(kX + "app.exe"),
          File(kX + "un7zip_qelsystemii.bat"),
          Folder(kX + "client\\"),
          File(kX + "client\\core.dll"),
          File(kX + "client\\data.ini")};
}

struct Tree {
  const char* name;
  std::vector<TreeEntry> more;  // beside the earlier installation
  std::string reason;           // "": safe
};

void PrintTo(const Tree& value, std::ostream* out) { *out << value.name; }

class TreeTest : public ::testing::TestWithParam<Tree> {};

TEST_P(TreeTest, RefusesWhatLeadsElsewhereOrHasAnotherName) {
  const Tree& tree = GetParam();
  std::vector<TreeEntry> entries = Earlier();
  entries.insert(entries.end(), tree.more.begin(), tree.more.end());
  const install::FolderVerdict verdict = install::JudgeTree(kTarget, entries);
  EXPECT_EQ(verdict.safe, tree.reason.empty());
  EXPECT_EQ(verdict.reason, tree.reason);
}

const std::string kLinked = "\" 是指向别处的链接（重解析点）";
const std::string kHardLink = "\" 还有别的名字（硬链接），改动它也会改动别处的同一个文件";

INSTANTIATE_TEST_SUITE_P(
    Table, TreeTest,
    ::testing::Values(
        Tree{"UntouchedEarlierInstallation", {}, ""},
        Tree{"LinkAsTheExtractedFolder",
             {Link(std::string(kTarget) + "other\\")},
             "其中的 \"other\\" + kLinked},
        Tree{"LinkDeepDown",
             {Link(kX + "client\\skin\\")},
             "其中的 \"duzozudiv\\client\\skin\\" + kLinked},
        Tree{"LinkToAFile",
             {Link(kX + "client\\core.dll")},
             "其中的 \"duzozudiv\\client\\core.dll" + kLinked},
        // Protecting it would protect the file of the same bytes elsewhere, a service's say.
        Tree{"PayloadFileWithAnotherName",
             {File(kX + "client\\core.dll", 2)},
             "其中的 \"duzozudiv\\client\\core.dll" + kHardLink},
        Tree{"DataFileWithAnotherName",
             {File(kX + "client\\notes.txt", 3)},
             "其中的 \"duzozudiv\\client\\notes.txt" + kHardLink},
        Tree{"DataFilesAndFoldersStay",
             {File(kX + "client\\notes.txt"), Folder(kX + "backup.exe\\")},
             ""}),
    [](const ::testing::TestParamInfo<Tree>& info) { return info.param.name; });

// Only name surrogates lead elsewhere; a system that tells no tag is taken for a link.
TEST(TreeSafety, ReparseTagsThatLeadElsewhere) {
  const struct {
    std::uint32_t tag;
    bool link;
  } tags[] = {
      {0xA0000003, true},   // mount point, junction
      {0xA000000C, true},   // symbolic link
      {0xA000001D, true},   // WSL symbolic link
      {0x00000000, true},   // not told (Wine)
      {0x80000013, false},  // deduplicated
      {0x80000017, false},  // compressed (WOF)
      {0x9000001A, false},  // cloud placeholder
      {0x9000F01A, false},  // cloud placeholder, a later kind
      {0x8000001B, false},  // app execution alias
  };
  for (const auto& [tag, link] : tags) EXPECT_EQ(install::LeadsElsewhere(tag), link) << tag;
}

// Code the payload does not hold goes from where the application runs, whoever owns it; the
// payload's own code, data, folders, links (refused before) and what lies outside stay.
TEST(TreeSafety, StrayCodeIsWhatThePayloadDoesNotHold) {
  std::vector<std::string> kept = kPayload;
  kept.push_back(kX + "un7zip_qelsystemii.bat");
  std::vector<TreeEntry> entries = Earlier();
  const std::vector<TreeEntry> more = {
      File(kX + "client\\version.dll"),  // stray
      File(kX + "HELPER.EXE"),           // stray
      File(kX + "evil.dll."),            // stray: loaded as "evil.dll"
      File(kX + "app.exe.manifest"),     // stray
      File(kX + "CLIENT\\Core.DLL"),     // the payload's, spelled otherwise
      File(kX + "client\\notes.txt"),
      Folder(kX + "app.exe.local\\"),
      Link(kX + "link.dll"),
      File(std::string(kTarget) + "7z.exe"),
      File(std::string(kTarget) + "previous\\duzozudiv\\app.exe")};
  entries.insert(entries.end(), more.begin(), more.end());
  EXPECT_EQ(install::StrayCode(entries, kept, kX),
            (std::vector<std::string>{kX + "client\\version.dll", kX + "HELPER.EXE",
                                      kX + "evil.dll.", kX + "app.exe.manifest"}));
}

}  // namespace
