#include "install/progress.h"

#include <algorithm>

#include "install/installation.h"

namespace install {
namespace {

// `part` of `whole` of the share, rounded down, and never more than the share. Worked out in 32
// bits: the share is a thousandth at most, so both are cut to 22 bits first.
std::uint32_t PartOf(std::uint32_t share, std::uint64_t part, std::uint64_t whole) {
  if (whole == 0 || part >= whole) return share;
  while (whole >= std::uint64_t{1} << 22) {
    whole >>= 1;
    part >>= 1;
  }
  return share * static_cast<std::uint32_t>(part) / static_cast<std::uint32_t>(whole);
}

}  // namespace

Progress::Progress(InstallWindow& window, OperatingSystem& os)
    : window_(window), os_(os), begun_(os.Milliseconds()) {}

void Progress::Begin(Stage stage) {
  if (stage <= stage_) return;
  stage_ = stage;
  begun_ = os_.Milliseconds();
}

bool Progress::ExtractionDue() const {
  if (stage_ != Stage::kExtraction) return false;
  if (!counted_once_) return true;
  return extracted_ < total_ && os_.Milliseconds() - counted_ >= kExtractionLookMs;
}

void Progress::Extracted(std::uint64_t bytes, std::uint64_t total) {
  // Files once found stay found: the count never goes back.
  extracted_ = std::max(extracted_, bytes);
  total_ = total;
  counted_ = os_.Milliseconds();
  counted_once_ = true;
}

std::uint32_t Progress::Share() const {
  std::uint64_t share = 0;
  const auto stage = static_cast<std::size_t>(stage_);
  for (std::size_t before = 0; before < stage; ++before) share += kStageShares[before];
  const std::uint64_t spent = os_.Milliseconds() - begun_;
  const std::uint32_t current = kStageShares[stage];
  if (stage_ == Stage::kExtraction) {
    const std::uint32_t half = current / 2;
    share += PartOf(half, spent, kAfterFolderMs);
    share += counted_once_ ? PartOf(current - half, extracted_, total_) : 0;
  } else if (stage_ == Stage::kAfterSetupProgram) {
    share += PartOf(current, spent, kAfterSetupProgramMs);
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(share, kWholeShare - 1));
}

void Progress::ProcessMessages() {
  if (const std::uint32_t share = Share(); share > shown_) {
    shown_ = share;
    window_.ShowShareDone(share);
  }
  window_.ProcessMessages();
}

}  // namespace install
