// How much room an installation takes on its disk at its fullest moment.
#pragma once

#include <cstdint>
#include <vector>

namespace install {

// A file the extraction writes, and the file of that name it takes the place of (0: none).
struct Replacement {
  std::uint64_t size = 0;
  std::uint64_t replaced = 0;
};

// Bytes rounded up to whole clusters; a cluster of 0 leaves them as they are.
std::uint64_t InClusters(std::uint64_t bytes, std::uint64_t cluster);

// The temporary files stay while the payload is extracted, in archive order; the archive program
// deletes each file it replaces just before it writes the new one, so the extraction needs the
// largest growth it reaches on the way.
std::uint64_t RoomNeeded(const std::vector<std::uint64_t>& written,
                         const std::vector<Replacement>& extracted, std::uint64_t cluster);

}  // namespace install
