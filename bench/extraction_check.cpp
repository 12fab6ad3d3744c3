// Times the check of an extracted tree against the payload's catalogue, as the installer runs
// it, against just reading the same files once. The tree is made first: `files` files of
// `bytes` in all, in folders as an application's tree has them.
// Usage: extraction_check <folder> <files> <bytes> [rounds]
// Prints: "<check seconds> <read seconds> <files> <bytes>", medians over the rounds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/application_tree.h"
#include "bench/timing.h"
#include "install/extraction.h"
#include "install/progress.h"
#include "win32/system/handle.h"
#include "win32/system/text.h"
#include "win32/system/win32_system.h"
#include "win32/toolkit/win32_toolkit.h"

namespace {

// Every file opened, read to its end in pieces of the same size as the check's, closed.
void ReadAll(const std::string& target, const std::vector<install::PayloadFile>& catalogue) {
  std::vector<char> buffer(256 * 1024);
  for (const install::PayloadFile& file : catalogue) {
    std::string path = target + file.name;
    std::replace(path.begin(), path.end(), '/', '\\');
    win32::FileHandle handle(CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                                         nullptr));
    DWORD read = 0;
    while (
        handle &&
        ReadFile(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
        read > 0) {
    }
  }
}

// The check handles pending events as it would in the installer's window; nothing is shown.
struct Window : install::InstallWindow {
  win32::Win32Toolkit toolkit;
  void ProcessMessages() override { toolkit.ProcessMessages(); }
  std::string DiskText() override { return {}; }
  void SetBusy(bool) override {}
  void ShowProgress() override {}
  void ShowInstalled() override {}
  void ShowShareDone(std::uint32_t) override {}
  void ShowMessage(const std::string&) override {}
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const std::string target = win32::Utf8(argv[1]) + "\\";
  const int rounds = argc > 4 ? _wtoi(argv[4]) : 5;
  win32::Win32System os;
  Window window;
  install::Progress progress(window, os);
  std::vector<double> checks, reads;
  std::vector<install::PayloadFile> catalogue;
  try {
    os.MakeDirectory(target);
    catalogue = bench::MakeApplicationTree(os, target, static_cast<std::size_t>(_wtoi(argv[2])),
                                           _wtoi64(argv[3]));
    for (int round = 0; round < rounds; ++round) {
      checks.push_back(bench::Seconds([&] {
        install::Extraction extraction(os, progress, {target.substr(0, 3), target, target},
                                       install::PlacePayload({catalogue, {}}, target, os), {});
        extraction.AwaitFiles();
      }));
      reads.push_back(bench::Seconds([&] { ReadAll(target, catalogue); }));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::uint64_t bytes = 0;
  for (const install::PayloadFile& file : catalogue) bytes += file.size;
  std::printf("%.4f %.4f %zu %llu\n", bench::Median(checks), bench::Median(reads), catalogue.size(),
              static_cast<unsigned long long>(bytes));
  return 0;
}
