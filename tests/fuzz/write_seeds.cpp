// Writes the fuzz targets' seeds into a folder: the sample payload as the build tool makes it,
// the small archive of the catalogue's unit tests, and each damage those tests and the payload
// check's tests make to an archive, applied to both.
//   write_fuzz_seeds <folder>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sample_payload.h"
#include "tests/doubles/test_archive.h"

namespace {

using doubles::Get32;
using doubles::Put32;

// The end record is taken as the last 22 bytes, its fixed size, which holds only while the archive
// has no comment; its field at +16 is the central directory's offset.
std::size_t EndRecord(const std::string& zip) { return zip.size() - 22; }
// The central directory record of the second entry.
std::size_t SecondRecord(const std::string& zip) {
  // Searching from four bytes past the directory's start skips the first record's own signature,
  // so the next match is the second record.
  return zip.find("PK\x01\x02", Get32(zip, EndRecord(zip) + 16) + 4);
}

// One named change to an archive; the name becomes part of the seed's file name.
struct Damage {
  const char* name;
  std::function<std::string(std::string)> damage;
};

// Each lambda takes the archive by value, so one undamaged archive serves every entry in turn.
const Damage kDamages[] = {
    {"truncated_at_the_end", [](std::string zip) { return zip.substr(0, zip.size() - 30); }},
    {"truncated_in_half", [](std::string zip) { return zip.substr(0, zip.size() / 2); }},
    {"cut_in_the_middle", [](std::string zip) { return zip.erase(40, 20); }},
    {"directory_offset_past_the_end",
     [](std::string zip) {
       Put32(zip, EndRecord(zip) + 16, 0xfffffff0u);
       return zip;
     }},
    {"more_entries_than_records",
     [](std::string zip) {
       // Offsets 8 and 10 are the entry counts on this disk and in all; only their low bytes
       // change.
       zip[EndRecord(zip) + 8] = zip[EndRecord(zip) + 10] = 60;
       return zip;
     }},
    {"fewer_entries_than_records",
     [](std::string zip) {
       zip[EndRecord(zip) + 8] = zip[EndRecord(zip) + 10] = 1;
       return zip;
     }},
    {"name_longer_than_the_directory",
     [](std::string zip) {
       // Offset 29 is the name length's high byte: 0x7f makes the length at least 0x7f00, 32512
       // bytes.
       zip[SecondRecord(zip) + 29] = '\x7f';
       return zip;
     }},
    {"local_header_offset_past_the_data",
     [](std::string zip) {
       Put32(zip, SecondRecord(zip) + 42, static_cast<std::uint32_t>(zip.size()));
       return zip;
     }},
    {"local_header_offset_beside_a_header",
     [](std::string zip) {
       // Offset 42 is the local header offset; 3 points into the bytes at the archive's very
       // start.
       Put32(zip, SecondRecord(zip) + 42, 3);
       return zip;
     }},
    {"compressed_size_runs_into_the_directory",
     [](std::string zip) {
       Put32(zip, SecondRecord(zip) + 20, 0x00ffffffu);
       return zip;
     }},
    {"declared_size_huge",
     [](std::string zip) {
       Put32(zip, SecondRecord(zip) + 24, 0xfffffff0u);
       return zip;
     }},
    {"name_flagged_utf8",
     [](std::string zip) {
       // General-purpose flag bit 11 (names in UTF-8) is bit 3 of the flag's high byte at offset
       // 9.
       zip[SecondRecord(zip) + 9] |= 0x08;
       return zip;
     }},
    {"not_encrypted",
     [](std::string zip) {
       // Bit 0 of the flag marks the entry encrypted.
       zip[SecondRecord(zip) + 8] &= ~1;
       return zip;
     }},
    {"made_on_unix",
     [](std::string zip) {
       // The high byte of "version made by" names the host system; 3 is Unix.
       zip[SecondRecord(zip) + 5] = 3;
       return zip;
     }},
    {"method_bzip2",
     [](std::string zip) {
       // Compression method 12 is bzip2.
       zip[SecondRecord(zip) + 10] = 12;
       return zip;
     }},
    {"zip64",
     [](std::string zip) {
       // A directory size of all ones is the ZIP64 marker.
       Put32(zip, EndRecord(zip) + 12, 0xffffffffu);
       return zip;
     }},
    {"with_a_comment",
     [](std::string zip) {
       // The comment length sits in the last two bytes while there is no comment; 5 matches
       // "notes".
       zip[zip.size() - 2] = 5;
       return zip + "notes";
     }},
};

void Write(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  // Binary mode keeps every byte as it is, line ends included.
  std::ofstream(folder / (name + ".zip"), std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_fuzz_seeds <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  std::ostringstream sample;
  payload::WriteSamplePayload(sample, "MZ main program " + std::string(300, 'm'), "MZ setup probe");
  // The catalogue tests' archive: GBK and plain names, a folder among the files.
  const std::string catalogue =
      doubles::StoredArchive({{"duzozudiv/", ""},
                              {"duzozudiv/\xb3\xce\xe1\xb0.exe", "MZ main"},
                              {"duzozudiv/readme.txt", "plain", 0},
                              {"duzozudiv/empty/", ""},
                              {"duzozudiv/zerarivur.exe", "MZ probe"}});

  Write(folder, "empty", "");
  Write(folder, "not_zip", std::string(300, 'x'));
  for (const auto& [name, archive] :
       {std::pair<std::string, std::string>{"sample", sample.str()}, {"catalogue", catalogue}}) {
    Write(folder, name, archive);
    // Seeds are named archive, underscore, damage, for example "sample_zip64.zip".
    for (const Damage& damage : kDamages)
      Write(folder, name + "_" + damage.name, damage.damage(archive));
  }
  return 0;
}
