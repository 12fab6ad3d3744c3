#include "install/cleanup_list.h"

#include <utility>

namespace install {

void CleanupList::Add(std::string path, const std::optional<FileIdentity>& written) {
  Entry& entry = entries_.at(count_);
  entry.path = std::move(path);
  entry.written = written;
  ++count_;
}

void CleanupList::DeleteExisting(OperatingSystem& os) {
  for (std::size_t i = 0; i < count_; ++i) {
    const Entry& entry = entries_[i];
    if (os.FileExists(entry.path)) os.RemoveFile(entry.path, entry.written);
  }
  count_ = 0;
}

}  // namespace install
