#include "install/entry_names.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "install/payload_catalogue.h"
#include "tests/doubles/code_page_936.h"
#include "tests/doubles/memory_system.h"
#include "tests/doubles/virtual_clock.h"
#include "tests/payload_name_cases.h"

namespace {

using install::NameFault;
using payload_names::NameCase;

class EntryNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryNames, GiveTheFirstFaultInArchiveOrder) {
  const NameCase& c = GetParam();
  const install::NameVerdict verdict = install::CheckEntryNames(c.names);
  EXPECT_EQ(verdict.fault, c.fault);
  if (c.fault != NameFault::kNone) {
    EXPECT_EQ(verdict.entry, c.entry);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EntryNames, ::testing::ValuesIn(payload_names::kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(EntryNames, AnEmptyNameIsRefused) {
  EXPECT_EQ(install::EntryNameFault(""), NameFault::kEmpty);
}

// The clash names the later entry and the earlier one it clashes with.
TEST(EntryNames, AClashNamesBothEntries) {
  const install::NameVerdict verdict = install::CheckEntryNames(
      {"duzozudiv/", "duzozudiv/a.txt", "duzozudiv/b.txt", "duzozudiv/B.TXT"});
  EXPECT_EQ(verdict.fault, NameFault::kCaseOnly);
  EXPECT_EQ(verdict.entry, 3u);
  EXPECT_EQ(verdict.other, 2u);
}

// A fault of its own before a clash further on wins, and the other way round.
TEST(EntryNames, TheEarlierFaultWins) {
  EXPECT_EQ(install::CheckEntryNames({"duzozudiv/a", "duzozudiv/CON", "duzozudiv/A"}).fault,
            NameFault::kDeviceName);
  const install::NameVerdict clash =
      install::CheckEntryNames({"duzozudiv/a", "duzozudiv/A", "duzozudiv/CON"});
  EXPECT_EQ(clash.fault, NameFault::kCaseOnly);
  EXPECT_EQ(clash.entry, 1u);
}

TEST(EntryNames, PathLengthIsCountedInUtf16Units) {
  EXPECT_EQ(install::WindowsPathLength("duzozudiv/a.txt"),
            std::string_view("g:\\duzozudiv\\duzozudiv\\a.txt").size());
  EXPECT_EQ(install::WindowsPathLength("duzozudiv/a/"), install::WindowsPathLength("duzozudiv/a"));
  EXPECT_EQ(install::WindowsPathLength("duzozudiv/汽"), 24u);
  // Outside the basic plane: a surrogate pair.
  EXPECT_EQ(install::WindowsPathLength("duzozudiv/\xf0\x9f\x9a\x97"), 25u);
}

TEST(EntryNames, LinksAreKnownByTheirAttributes) {
  EXPECT_FALSE(install::MarksLink(0x20));                   // MS-DOS archive bit
  EXPECT_FALSE(install::MarksLink(0x10));                   // MS-DOS folder
  EXPECT_FALSE(install::MarksLink(0100644u << 16));         // Unix regular file
  EXPECT_FALSE(install::MarksLink(0040755u << 16 | 0x10));  // Unix folder
  EXPECT_TRUE(install::MarksLink(0120777u << 16));          // Unix symbolic link
  EXPECT_TRUE(install::MarksLink(0x400 | 0x20));            // Windows reparse point
}

// The installer decodes the catalogue's GBK names as the system does, and names the entry at
// fault in the words of a damaged catalogue.
TEST(CheckPayloadNames, NamesTheEntryAtFault) {
  doubles::VirtualClock clock;
  doubles::MemorySystem os(clock);
  EXPECT_NO_THROW(install::CheckPayloadNames(
      {"duzozudiv/", doubles::ToGbk("duzozudiv/客户端/"), doubles::ToGbk("duzozudiv/客户端/a")},
      os));
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"duzozudiv/", doubles::ToGbk("duzozudiv/客户端/"), "duzozudiv/aux.txt"},
       "安装包已损坏：第 3 个条目 \"duzozudiv/aux.txt\" 的名称是 Windows 的设备名"},
      {{doubles::ToGbk("duzozudiv/客户端"), doubles::ToGbk("duzozudiv/客户端/配置.ini")},
       "安装包已损坏：第 2 个条目 \"duzozudiv/客户端/配置.ini\" 与第 1 个条目 \"duzozudiv/客户端\" "
       "同名，一个是文件，一个是文件夹"},
      {{"duzozudiv/a.txt", "duzozudiv/a.txt"},
       "安装包已损坏：第 2 个条目 \"duzozudiv/a.txt\" 与第 1 个条目 \"duzozudiv/a.txt\" 重复"},
      {{"duzozudiv/", "duzozudiv/\xb3"}, "安装包已损坏：第 2 个条目的名称不是有效的 GBK 文字"},
      {{"setup.exe"}, "安装包已损坏：第 1 个条目 \"setup.exe\" 不在 duzozudiv 文件夹中"}};
  for (const auto& [names, message] : cases) {
    try {
      install::CheckPayloadNames(names, os);
      ADD_FAILURE() << "accepted: " << message;
    } catch (const base::Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), message);
    }
  }
}

}  // namespace
