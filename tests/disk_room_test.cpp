/*
 * Table test of RoomNeeded, the free space an installation needs at its fullest moment, given the
 * files it writes first and the files it then extracts, each extracted file read as a pair of its
 * new size and the size of the file it replaces.
 */
#include "install/disk_room.h"

#include <gtest/gtest.h>

namespace {

using install::Replacement;

// `need` is the expected result for these sizes and this cluster size.
struct Room {
  const char* name;
  std::vector<std::uint64_t> written;
  std::vector<Replacement> extracted;
  std::uint64_t cluster;
  std::uint64_t need;
};

void PrintTo(const Room& value, std::ostream* out) { *out << value.name; }

class RoomTest : public ::testing::TestWithParam<Room> {};

TEST_P(RoomTest, NeedIsTheFullestMoment) {
  const Room& room = GetParam();
  EXPECT_EQ(install::RoomNeeded(room.written, room.extracted, room.cluster), room.need);
}

// Tracing UpgradeWithSmallerFilesLast: the 4096 written comes first; the +8192 growth then raises
// the total to 12288, and the -8192 shrink that follows comes too late to help. Swapping the order
// gives 4096. Rounding: 4097 bytes takes 8192, and a cluster of 0 or 3000 counts plain bytes,
// 100+10=110.
INSTANTIATE_TEST_SUITE_P(
    Table, RoomTest,
    ::testing::Values(
        Room{"NewInstallation", {8192, 4096}, {{4096, 0}, {8192, 0}}, 4096, 8192 + 4096 + 12288},
        Room{"EveryFileRoundedUpToClusters", {1, 4097}, {{1, 0}, {0, 0}}, 4096, 4096 + 8192 + 4096},
        Room{"UpgradeWithLargerFiles", {4096}, {{8192, 4096}, {12288, 4096}}, 4096, 4096 + 12288},
        // Smaller files give room only from the moment they are written.
        Room{"UpgradeWithSmallerFilesFirst", {4096}, {{4096, 12288}, {12288, 4096}}, 4096, 4096},
        Room{"UpgradeWithSmallerFilesLast",
             {4096},
             {{12288, 4096}, {4096, 12288}},
             4096,
             4096 + 8192},
        Room{"SameSizesNeedOnlyTheTemporaryFiles", {100}, {{5000, 5000}}, 4096, 4096},
        Room{"WithoutAClusterSizeBytesCount", {100}, {{10, 0}}, 0, 110},
        // No file system Windows writes has one: taken for a size the system could not tell.
        Room{"ClusterThatIsNoPowerOfTwoCountsBytes", {100}, {{10, 0}}, 3000, 110}),
    [](const ::testing::TestParamInfo<Room>& info) { return info.param.name; });

}  // namespace
