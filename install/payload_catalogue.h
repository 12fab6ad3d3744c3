// The list of files in the payload archive, read from its ZIP central directory in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "install/operating_system.h"

namespace install {

// One file of the payload, as the archive's central directory records it.
struct PayloadFile {
  std::string name;  // as stored: GBK bytes, folders separated by '/'
  std::uint32_t size = 0;
  std::uint32_t crc32 = 0;
};

struct PayloadCatalogue {
  std::vector<PayloadFile> files;  // the file entries (not the folder entries), in archive order
  std::vector<std::string> names;  // every entry's name as stored, folders with their '/'
};

// The catalogue of the ZIP archive. The bytes are read where they lie and never beyond them: a
// truncated archive, or one whose directory points outside itself or contradicts itself, throws
// a failure saying what is wrong (UTF-8, Chinese). So do names flagged as UTF-8 (the archive
// program would not name those files as the payload's GBK names promise) and entries marked as
// links.
PayloadCatalogue ReadPayloadCatalogue(std::string_view archive);

// Throws a failure, in the words of a damaged catalogue, naming the first entry whose name, as
// the system decodes it, breaks the rules of install/entry_names.h.
void CheckPayloadNames(const std::vector<std::string>& names, OperatingSystem& os);

}  // namespace install
