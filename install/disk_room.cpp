#include "install/disk_room.h"

#include <algorithm>

namespace install {

std::uint64_t InClusters(std::uint64_t bytes, std::uint64_t cluster) {
  // Every file system Windows writes has clusters of a power of two; any other size is taken
  // for one the system could not tell.
  if (cluster == 0 || (cluster & (cluster - 1)) != 0) return bytes;
  return (bytes + cluster - 1) & ~(cluster - 1);
}

std::uint64_t RoomNeeded(const std::vector<std::uint64_t>& written,
                         const std::vector<Replacement>& extracted, std::uint64_t cluster) {
  std::uint64_t need = 0;
  for (std::uint64_t size : written) need += InClusters(size, cluster);
  // Signed: a smaller new file gives room back to the files after it.
  std::int64_t growth = 0, largest = 0;
  for (const Replacement& file : extracted) {
    growth += static_cast<std::int64_t>(InClusters(file.size, cluster)) -
              static_cast<std::int64_t>(InClusters(file.replaced, cluster));
    largest = std::max(largest, growth);
  }
  return need + static_cast<std::uint64_t>(largest);
}

}  // namespace install
