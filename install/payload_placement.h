// Where the archive program puts each file of the payload: its GBK name decoded, under the
// target folder, with '/' as '\'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "install/operating_system.h"
#include "install/payload_catalogue.h"

namespace install {

struct PlacedFile {
  std::string path;
  std::uint64_t size = 0;
  std::uint32_t crc32 = 0;
};

struct PayloadPlacement {
  std::vector<PlacedFile> files;  // in archive order, the order in which they are extracted
  // The target folder, then each folder a file lies in and each folder entry, once: every
  // folder the extraction makes.
  std::vector<std::string> folders;
};

// Throws Failure, as a failed extraction, for a name that is not valid GBK or that breaks a rule
// of install/entry_names.h (the install sequence has named the entry before, with
// CheckPayloadNames).
PayloadPlacement PlacePayload(const PayloadCatalogue& catalogue, const std::string& target,
                              OperatingSystem& os);

}  // namespace install
