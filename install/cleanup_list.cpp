#include "install/cleanup_list.h"

#include <utility>

namespace install {

void CleanupList::Add(std::string path, const std::optional<FileIdentity>& written) {
  entries_.push_back({std::move(path), written});
}

// A deletion that fails is ignored, also when the failure is raised: the files after it still
// go, and the installation's finishing part goes on.
void CleanupList::DeleteExisting(OperatingSystem& os) {
  for (const Entry& entry : entries_) {
    try {
      if (os.FileExists(entry.path)) os.RemoveFile(entry.path, entry.written);
    } catch (const std::exception&) {
    }
  }
  entries_.clear();
}

}  // namespace install
