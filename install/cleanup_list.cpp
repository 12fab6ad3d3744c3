#include "install/cleanup_list.h"

#include <utility>

namespace install {

void CleanupList::Add(std::string path, const std::optional<FileIdentity>& written) {
  entries_.push_back({std::move(path), written});
}

void CleanupList::DeleteExisting(OperatingSystem& os) {
  for (const Entry& entry : entries_)
    if (os.FileExists(entry.path)) os.RemoveFile(entry.path, entry.written);
  entries_.clear();
}

}  // namespace install
