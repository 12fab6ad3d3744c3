// How far an installation has come, shown on the window while it runs. Each time the window is
// let to handle its events, the share done is worked out afresh from the stage reached, the
// time spent in it and the payload's bytes found on disk, and shown when it has grown.
#pragma once

#include <cstdint>

#include "install/install_window.h"
#include "install/operating_system.h"

namespace install {

// The stages of an installation, in the order they come.
enum class Stage {
  kPrepare,            // the checks, and the payload and the archive program written
  kExtraction,         // the extraction, the wait after its folder appears, the setup program
  kAfterSetupProgram,  // the wait after the setup program appears
  kCheck,              // every extracted file checked, the application started
};

// Each stage's share of the whole, in thousandths, by the time it took with the real payload
// (2228 files, 37.9 MB) on the release program under Wine (bench/run, 2 cores): 70.6 s from
// Install to "系统已安装完成", of which the fixed waits of 10 s and 60 s, the extraction 0.3 s
// inside the first of them, the setup program already there when it ends, the check of the
// extracted files 0.63 s (measured alone), and what comes before the extraction about 0.2 s.
// So: before 0.2 s, the extraction with its wait 10.3 s, the second wait 60 s, the check 0.6 s.
inline constexpr std::uint32_t kStageShares[] = {3, 143, 845, 9};
static_assert(kStageShares[0] + kStageShares[1] + kStageShares[2] + kStageShares[3] == kWholeShare);

// The bytes found on disk are counted this often during the extraction.
inline constexpr std::uint64_t kExtractionLookMs = 500;

class Progress final : public EventPump {
 public:
  Progress(InstallWindow& window, OperatingSystem& os);

  // The stages before it count as done from now on.
  void Begin(Stage stage);
  // Whether the extracted bytes are to be counted now: during the extraction, until all are
  // found, every kExtractionLookMs.
  bool ExtractionDue() const;
  // Bytes of the payload's files found in place at their full size, of `total`.
  void Extracted(std::uint64_t bytes, std::uint64_t total);
  // Shows the share done, if it has grown, then lets the window handle its events.
  void ProcessMessages() override;

  // The share done now, short of the whole: the extraction counts half by its bytes and half
  // by the time of the wait that follows its folder, so that it moves whichever comes first.
  std::uint32_t Share() const;

 private:
  InstallWindow& window_;
  OperatingSystem& os_;
  Stage stage_ = Stage::kPrepare;
  std::uint64_t begun_;  // when the stage began
  std::uint64_t extracted_ = 0;
  std::uint64_t total_ = 0;    // 0 until the bytes are first counted
  std::uint64_t counted_ = 0;  // when they were last counted
  bool counted_once_ = false;
  std::uint32_t shown_ = 0;
};

}  // namespace install
