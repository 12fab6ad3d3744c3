// The build tool's ZIP reader and payload check, fed any bytes: the check accepts or refuses the
// archive saying why; the reader lists it, extracts each entry or refuses it; the host mend
// marks it or refuses it. Nothing reads outside the bytes, hangs, or fails otherwise.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host_fix.h"
#include "payload_check.h"
#include "sample_payload.h"
#include "zip_reader.h"

namespace {

void Refused(const std::runtime_error& reason) {
  if (*reason.what() == '\0') __builtin_trap();  // a refusal that says nothing
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    std::istringstream archive(bytes);
    payload::CheckPayload(
        archive, payload::kPayloadPassword,
        {std::string(payload::kProbeEntry), std::string(payload::kMainProgramEntry)});
  } catch (const std::runtime_error& reason) {
    Refused(reason);
  }
  try {
    std::istringstream archive(bytes);
    payload::ZipReader reader(archive);
    for (const payload::ZipEntry& entry : reader.entries()) {
      entry.QuotedName();
      try {
        reader.Extract(entry, payload::kPayloadPassword);
      } catch (const std::runtime_error& reason) {
        Refused(reason);
      }
    }
  } catch (const std::runtime_error& reason) {
    Refused(reason);
  }
  try {
    std::string copy = bytes;
    payload::SetHostMsDos(copy);
  } catch (const std::runtime_error& reason) {
    Refused(reason);
  }
  return 0;
}
