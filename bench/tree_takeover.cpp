// Times the look at an earlier installation's tree before anything is changed (every file's
// names counted), and the walk that makes each folder the administrators' before listing it, as
// the installer makes both, on a tree of the real payload's file count and size, all of whose
// files the new installation replaces.
// Usage: tree_takeover <folder> <files> <bytes> [rounds]
// Prints: "<look seconds> <protect seconds> <files>", medians over the rounds.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/application_tree.h"
#include "bench/timing.h"
#include "install/folder_takeover.h"
#include "install/payload_placement.h"
#include "win32/system/text.h"
#include "win32/system/win32_system.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const std::string target = win32::Utf8(argv[1]) + "\\";
  const int rounds = argc > 4 ? _wtoi(argv[4]) : 5;
  win32::Win32System os;
  std::vector<double> look, protect;
  std::vector<std::string> replaced;
  try {
    const install::PayloadPlacement placement =
        bench::PlaceApplicationTree(os, target, argv[2], argv[3]);
    for (const install::PlacedFile& file : placement.files) replaced.push_back(file.path);
    for (int round = 0; round < rounds; ++round) {
      install::FolderTakeover takeover;
      look.push_back(bench::Seconds([&] { takeover.Look(os, target, target + "duzozudiv\\"); }));
      protect.push_back(bench::Seconds([&] { takeover.Protect(os, replaced); }));
      takeover.AwaitLauncher(os);
      takeover.GiveBack(os);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("%.4f %.4f %zu\n", bench::Median(look), bench::Median(protect), replaced.size());
  return 0;
}
