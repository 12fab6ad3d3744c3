// The temporary files of one installation, deleted in the order they were added.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/operating_system.h"

namespace install {

class CleanupList {
 public:
  // Adds a file; one the installer wrote itself comes with the identity it was written with.
  void Add(std::string path, const std::optional<FileIdentity>& written = std::nullopt);
  // Deletes every listed path that exists as a file, then empties the list. A file written by
  // the installer is deleted only while the path still names that file; one it did not write,
  // when it is a plain file. A file that cannot be deleted (still in use, say) stays; so does
  // one whose look or deletion raises a failure, and the rest still go. Never throws.
  void DeleteExisting(OperatingSystem& os);

 private:
  struct Entry {
    std::string path;
    std::optional<FileIdentity> written;
  };
  std::vector<Entry> entries_;
};

}  // namespace install
