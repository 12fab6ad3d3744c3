/*
 * Tests how the disk root is settled from the drives present and from the box text, which roots
 * count as valid, and how the disk box behaves in the window.
 */
#include "install/disk_selection.h"

#include <gtest/gtest.h>

#include "tests/test_window.h"

namespace {

// The drives present, the box text, the root expected, and the roots the probe should look at in
// order.
struct Probe {
  const char* name;
  std::vector<std::string> drives;
  std::string box;
  std::string disk_root;
  std::vector<std::string> probed;
};

void PrintTo(const Probe& value, std::ostream* out) { *out << value.name; }

class ProbeTest : public ::testing::TestWithParam<Probe> {};

TEST_P(ProbeTest, SettlesTheDiskRoot) {
  const Probe& probe = GetParam();
  doubles::VirtualClock clock;
  doubles::MemorySystem os(clock);
  for (const std::string& drive : probe.drives) os.AddDrive(drive);
  EXPECT_EQ(install::ResolveDiskRoot(os, probe.box), probe.disk_root);
  // The probe always runs, stops at the first present disk and never tests C.
  EXPECT_EQ(os.Logged("probe"), probe.probed);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, ProbeTest,
    ::testing::Values(
        Probe{"CEF", {"c:", "e:", "f:"}, "", "e:\\", {"d:\\", "e:\\"}},
        Probe{"OnlyC", {"c:"}, "", "c:\\", {"d:\\", "e:\\", "f:\\", "g:\\"}},
        Probe{"DPresentFChosen", {"c:", "d:"}, "f:\\", "f:\\", {"d:\\"}},
        Probe{"GChosenWithoutDriveG", {"c:"}, "g:\\", "g:\\", {"d:\\", "e:\\", "f:\\", "g:\\"}},
        Probe{"Trimmed", {"d:"}, " \te:\\ \r\n", "e:\\", {"d:\\"}},
        Probe{"BlankBox", {"d:"}, "   ", "", {"d:\\"}}),
    [](const ::testing::TestParamInfo<Probe>& info) { return info.param.name; });

// Valid means exactly a letter of either case, a colon and one backslash. A non-ASCII byte, a
// doubled backslash or anything trailing is refused.
TEST(DiskRoot, OnlyLetterColonBackslashIsValid) {
  for (const char* valid : {"c:\\", "d:\\", "g:\\", "Z:\\", "a:\\"})
    EXPECT_TRUE(install::IsValidDiskRoot(valid)) << valid;
  for (const char* invalid : {"", "d:", "d:/", "dd:\\", "1:\\", "d:\\x", "d:\\&calc", "&:\\",
                              "\xE4:\\", "d;\\", "d:\\\\"})
    EXPECT_FALSE(install::IsValidDiskRoot(invalid)) << invalid;
}

// Type returns the character that was passed on, so '\0' for every key means all typing is
// discarded and the disk can only be chosen from the list.
TEST(DiskBox, TypedCharactersAreDiscarded) {
  doubles::TestWindow w;
  w.Open();
  for (char32_t key : {U'd', U'7', U':', U'\\', U' ', U'中'})
    EXPECT_EQ(w.toolkit.Type("edtDisk", key), U'\0');
  EXPECT_EQ(w["edtDisk"].text, "");
}

TEST(DiskBox, OffersTheFourDisksAndStartsEmpty) {
  doubles::TestWindow w;
  w.Open();
  const ui::ControlDescription* box = w.toolkit.window().Find("edtDisk");
  ASSERT_NE(box, nullptr);
  // The list order is d, e, f, g, and C is not offered.
  EXPECT_EQ(box->items, (std::vector<std::string>{"d:\\", "e:\\", "f:\\", "g:\\"}));
  EXPECT_EQ(w["edtDisk"].text, "");
}

}  // namespace
