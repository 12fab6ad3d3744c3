// Small ZIP archives made in the tests, laid out as the payload is: raw (GBK) names, host
// MS-DOS, no data descriptors. Data is stored as it is; an "encrypted" entry gets the twelve
// header bytes of traditional encryption in front, as the installer never decrypts anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace doubles {

struct ArchiveEntry {
  std::string name;  // raw bytes as stored; a folder ends with '/'
  std::string data;
  std::uint16_t flags = 1;  // encrypted
};

std::string StoredArchive(const std::vector<ArchiveEntry>& entries);

// An archive's 32-bit little-endian field at `at`, read or written in place: how the tests damage
// an archive.
std::uint32_t Get32(const std::string& bytes, std::size_t at);
void Put32(std::string& bytes, std::size_t at, std::uint32_t value);

}  // namespace doubles
