// Times the check the installer makes before it writes anything: the SHA-256 of its payload
// resource, through the system's provider as the installer computes it, compared with the
// digest the build stored beside it.
// Usage: integrity_check <installer.exe> [rounds]
// Prints: "<seconds> <payload bytes>", the median over the rounds; fails when the digests differ.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "bench/timing.h"
#include "install/catalogue.h"
#include "win32/system/win32_system.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HMODULE program =
      LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!program) return 3;
  const int rounds = argc > 2 ? _wtoi(argv[2]) : 5;
  win32::Win32System os(program);
  std::vector<double> checks;
  std::size_t bytes = 0;
  bool same = true;
  try {
    for (int round = 0; round < rounds; ++round) {
      checks.push_back(bench::Seconds([&] {
        const auto payload = os.OpenResource(install::kPayloadResource);
        const auto digest = os.OpenResource(install::kPayloadDigestResource);
        bytes = payload->Bytes().size();
        same = same && os.Sha256(payload->Bytes()) == digest->Bytes();
      }));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  if (!same) {
    std::fprintf(stderr, "the payload's digest differs from the stored one\n");
    return 1;
  }
  std::printf("%.4f %zu\n", bench::Median(checks), bytes);
  return 0;
}
