// Acceptance check of an application payload archive before it is built into the installer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "install/entry_names.h"

namespace payload {

class PayloadRejected : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why a name breaks a rule, after the quoted entry: "entry "…" <reason>".
std::string_view NameFaultReason(install::NameFault fault);

struct PayloadSummary {
  std::size_t folders = 0;
  std::size_t files = 0;
};

// Accepts the archive only if it is a readable ZIP archive, every entry was made on MS-DOS, has
// a GBK name not flagged as UTF-8 and is not marked as a link, every file entry is stored or
// deflated and encrypted with traditional ZIP encryption, the password passes every entry's
// check byte, the names as Windows decodes them keep the installer's rules
// (install/entry_names.h), each required entry (UTF-8 names) is present, and every file entry
// decrypts (and inflates) to its recorded size and CRC-32. Throws PayloadRejected or
// ZipFormatError with a one-line reason naming the entry otherwise.
PayloadSummary CheckPayload(std::istream& archive, std::string_view password,
                            const std::vector<std::string>& required_utf8);
PayloadSummary CheckPayloadFile(const std::filesystem::path& archive, std::string_view password,
                                const std::vector<std::string>& required_utf8);

}  // namespace payload
