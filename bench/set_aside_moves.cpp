// Times setting aside an earlier installation's files before the extraction and putting them
// back after a failure, as the installer does it (each file renamed on its volume into the
// folder of set-aside files, and back), on a tree of the real payload's file count and size.
// Usage: set_aside_moves <folder> <files> <bytes> [rounds]
// Prints: "<set-aside seconds> <put-back seconds> <files> <folders>", medians over the rounds;
// fails when a file is not back in place afterwards.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/application_tree.h"
#include "bench/timing.h"
#include "install/payload_placement.h"
#include "install/set_aside.h"
#include "win32/system/text.h"
#include "win32/system/win32_system.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const std::string target = win32::Utf8(argv[1]) + "\\";
  const int rounds = argc > 4 ? _wtoi(argv[4]) : 5;
  win32::Win32System os;
  std::vector<double> aside, back;
  install::PayloadPlacement placement;
  try {
    placement = bench::PlaceApplicationTree(os, target, argv[2], argv[3]);
    std::vector<std::string> replaced;
    for (const install::PlacedFile& file : placement.files) replaced.push_back(file.path);
    for (int round = 0; round < rounds; ++round) {
      install::SetAside set_aside(target);
      aside.push_back(
          bench::Seconds([&] { set_aside.Prepare(os, replaced, placement.folders, {}); }));
      std::string said;
      back.push_back(bench::Seconds([&] { said = set_aside.PutBack(os); }));
      for (const install::PlacedFile& file : placement.files) {
        if (os.FileSize(file.path) != file.size) {
          std::fprintf(stderr, "not put back: %s\n%s\n", file.path.c_str(), said.c_str());
          return 1;
        }
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("%.4f %.4f %zu %zu\n", bench::Median(aside), bench::Median(back),
              placement.files.size(), placement.folders.size());
  return 0;
}
