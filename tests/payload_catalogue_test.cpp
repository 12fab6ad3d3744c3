/*
 * Checks install::ReadPayloadCatalogue on small ZIP archives built by doubles::StoredArchive. For
 * a good archive, the catalogue lists the files (name, size, CRC-32) in archive order without
 * folder entries, keeps the names of every entry, and finds the end record even behind a comment.
 * A table of damages, each a function that edits the sample's bytes at fixed offsets of the
 * 22-byte end record or of the second central-directory record, expects a base::Failure whose
 * message contains the given reason. The offsets follow the standard ZIP record layout.
 */
#include "install/payload_catalogue.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/failure.h"
#include "install/crc32.h"
#include "tests/doubles/code_page_936.h"
#include "tests/doubles/test_archive.h"

namespace {

using doubles::ArchiveEntry;

using doubles::Get32;
using doubles::Put32;

// The name is turned into code page 936 bytes, the form these archive names take.
const std::string kMainName = doubles::ToGbk("duzozudiv/澄岚汽车用品销售工作系统.exe");

std::string Sample() {
  return doubles::StoredArchive({{"duzozudiv/", ""},
                                 {kMainName, "MZ main"},
                                 {"duzozudiv/readme.txt", "plain", 0},
                                 {"duzozudiv/empty/", ""},
                                 {"duzozudiv/zerarivur.exe", "MZ probe"}});
}

// Where the sample's central directory starts, and its second record (the main program).
std::size_t Directory(const std::string& zip) { return Get32(zip, zip.size() - 22 + 16); }
// Directory reads the end record's directory-offset field, 16 bytes into the last 22, which holds
// only while the archive has no comment. The search starts 4 bytes past the first record's
// signature, so it lands on the second record, the main program, since the first is the folder
// "duzozudiv/".
std::size_t SecondRecord(const std::string& zip) {
  return zip.find("PK\x01\x02", Directory(zip) + 4);
}

TEST(PayloadCatalogue, ListsTheFilesInArchiveOrderWithoutTheFolders) {
  const std::string zip = Sample();
  // The two folder entries, "duzozudiv/" and "duzozudiv/empty/", are left out, leaving three
  // files; "MZ main" is 7 bytes, hence size 7.
  const std::vector<install::PayloadFile> files = install::ReadPayloadCatalogue(zip).files;
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].name, kMainName);
  EXPECT_EQ(files[0].size, 7u);
  EXPECT_EQ(files[0].crc32, install::Crc32("MZ main"));
  EXPECT_EQ(files[1].name, "duzozudiv/readme.txt");
  EXPECT_EQ(files[2].name, "duzozudiv/zerarivur.exe");
  EXPECT_EQ(files[2].crc32, install::Crc32("MZ probe"));
}

// The names of every entry, folders too, for the name rules.
TEST(PayloadCatalogue, ListsEveryNameInArchiveOrder) {
  EXPECT_EQ(install::ReadPayloadCatalogue(Sample()).names,
            (std::vector<std::string>{"duzozudiv/", kMainName, "duzozudiv/readme.txt",
                                      "duzozudiv/empty/", "duzozudiv/zerarivur.exe"}));
}

TEST(PayloadCatalogue, FindsTheEndRecordBehindAComment) {
  std::string zip = Sample();
  // The last two bytes are the comment length (low byte first); 5 matches the 5 bytes of "notes",
  // so the end record is no longer the last 22 bytes and must be searched for.
  zip[zip.size() - 2] = 5;
  zip += "notes";
  EXPECT_EQ(install::ReadPayloadCatalogue(zip).files.size(), 3u);
}

struct Damage {
  const char* name;
  std::function<std::string(std::string)> damage;
  const char* reason;  // part of the message
};

void PrintTo(const Damage& value, std::ostream* out) { *out << value.name; }

class DamagedCatalogue : public ::testing::TestWithParam<Damage> {};

// Each damage is refused with a message; with AddressSanitizer, any read past the bytes fails
// the test too. The archive is copied into a buffer of its exact size for that.
TEST_P(DamagedCatalogue, IsRefusedWithItsReason) {
  // Each case damages a freshly built sample.
  const std::string damaged = GetParam().damage(Sample());
  const std::vector<char> exact(damaged.begin(), damaged.end());
  try {
    install::ReadPayloadCatalogue(std::string_view(exact.data(), exact.size()));
    FAIL() << "accepted";
  } catch (const base::Failure& error) {
    // Only a substring is required; what() is streamed so a mismatch shows the full message.
    EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
  }
}

// An empty input cannot even hold the 22-byte end record; 5000 'x' bytes are long enough but hold
// no end signature; cutting 30 bytes removes the end record; erasing 20 bytes at offset 40 shifts
// the directory away from where the end record points.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedCatalogue,
    ::testing::Values(
        Damage{"Empty", [](std::string) { return std::string(); }, "不是 ZIP 压缩包"},
        Damage{"NotZip", [](std::string) { return std::string(5000, 'x'); }, "找不到中央目录"},
        Damage{"TruncatedAtTheEnd", [](std::string zip) { return zip.substr(0, zip.size() - 30); },
               "找不到中央目录"},
        Damage{"CutInTheMiddle", [](std::string zip) { return zip.erase(40, 20); },
               "中央目录与结束记录不符"},
        Damage{"DirectoryOffsetPastTheEnd",
               [](std::string zip) {
                 Put32(zip, zip.size() - 22 + 16, 0xfffffff0u);
                 return zip;
               },
               "中央目录与结束记录不符"},
        Damage{"MoreEntriesThanRecords",
               [](std::string zip) {
                 // Bytes 8 and 10 are the low bytes of the entry counts on this disk and in total;
                 // 6 against five records sends the reader looking for a sixth.
                 zip[zip.size() - 22 + 8] = zip[zip.size() - 22 + 10] = 6;
                 return zip;
               },
               "第 6 个条目的目录记录"},
        Damage{"FewerEntriesThanRecords",
               [](std::string zip) {
                 // With 4, one record is left unread, so the directory's stated size no longer
                 // matches the records read.
                 zip[zip.size() - 22 + 8] = zip[zip.size() - 22 + 10] = 4;
                 return zip;
               },
               "中央目录的大小与条目不符"},
        Damage{"NameLongerThanTheDirectory",
               [](std::string zip) {
                 // The name length sits at record offset 28; its high byte 0x7f makes the length
                 // at least 0x7f00 (32512), far past the directory.
                 zip[SecondRecord(zip) + 29] = '\x7f';
                 return zip;
               },
               "第 2 个条目的目录记录超出了中央目录"},
        Damage{"LocalHeaderOffsetPastTheData",
               [](std::string zip) {
                 // Offset 42 holds the local header's position; the archive's own size points past
                 // every byte.
                 Put32(zip, SecondRecord(zip) + 42, static_cast<std::uint32_t>(zip.size()));
                 return zip;
               },
               "第 2 个条目的本地头位置不对"},
        Damage{"LocalHeaderOffsetBesideAHeader",
               [](std::string zip) {
                 // Position 3 lies inside the first local header, not at a local-header signature.
                 Put32(zip, SecondRecord(zip) + 42, 3);
                 return zip;
               },
               "第 2 个条目的本地头位置不对"},
        Damage{"CompressedSizeRunsIntoTheDirectory",
               [](std::string zip) {
                 // Offset 20 is the compressed size; 0x00ffffff runs well past the data, into and
                 // beyond the directory.
                 Put32(zip, SecondRecord(zip) + 20, 0x00ffffffu);
                 return zip;
               },
               "第 2 个条目的数据超出了范围"},
        Damage{"StoredSizeContradictsTheData",
               [](std::string zip) {
                 // Offset 24 is the uncompressed size; 9000 contradicts the entry's compressed
                 // size and the 7 bytes of "MZ main".
                 Put32(zip, SecondRecord(zip) + 24, 9000);
                 return zip;
               },
               "第 2 个条目的大小前后矛盾"},
        Damage{"Utf8FlaggedName",
               [](std::string zip) {
                 // Byte 9 is the high byte of the flags at offset 8; 0x08 there is bit 11, the
                 // flag marking the name as UTF-8.
                 zip[SecondRecord(zip) + 9] |= 0x08;
                 return zip;
               },
               "第 2 个条目的名称标为 UTF-8"},
        // The archive program would make a link, not the file or folder listed.
        Damage{"UnixSymbolicLink",
               [](std::string zip) {
                 // Offset 38 holds the external attributes, whose upper 16 bits carry a Unix mode;
                 // octal 0120777 is a symbolic link with permissions 0777.
                 Put32(zip, SecondRecord(zip) + 38, 0120777u << 16);
                 return zip;
               },
               "第 2 个条目标为链接"},
        Damage{"ReparsePoint",
               [](std::string zip) {
                 // Low attribute bits are the Windows ones: 0x400 marks a reparse point, 0x20 the
                 // archive bit.
                 Put32(zip, SecondRecord(zip) + 38, 0x420);
                 return zip;
               },
               "第 2 个条目标为链接"},
        Damage{"Zip64",
               [](std::string zip) {
                 // Offset 12 of the end record is the directory size; 0xffffffff is the value that
                 // defers to ZIP64 records.
                 Put32(zip, zip.size() - 22 + 12, 0xffffffffu);
                 return zip;
               },
               "ZIP64"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

}  // namespace
