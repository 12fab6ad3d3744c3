// The installer's reader of the payload's catalogue, fed any bytes: it lists the files or refuses
// the archive saying why, and never reads outside the bytes, hangs or fails otherwise. The names
// it lists go through the entry name rules, which take any bytes as well.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/failure.h"
#include "install/entry_names.h"
#include "install/payload_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view archive(reinterpret_cast<const char*>(data), size);
  try {
    const install::PayloadCatalogue catalogue = install::ReadPayloadCatalogue(archive);
    for (const install::PayloadFile& file : catalogue.files)
      if (file.name.empty() || file.name.back() == '/') __builtin_trap();  // a folder listed
    install::CheckEntryNames(catalogue.names);
  } catch (const base::Failure& refused) {
    if (*refused.what() == '\0') __builtin_trap();  // a refusal that says nothing
  }
  return 0;
}
