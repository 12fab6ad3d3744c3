#include "install/extraction.h"

#include <algorithm>
#include <utility>

#include "base/failure.h"
#include "install/catalogue.h"
#include "install/disk_room.h"
#include "install/failure_texts.h"

namespace install {

// The extracted files against the catalogue, pass by pass.
class Extraction::FileCheck {
 public:
  // What one pass saw; any difference from the pass before counts as progress.
  struct Seen {
    std::size_t right = 0;
    std::size_t present = 0;
    std::uint64_t bytes = 0;
    bool operator==(const Seen&) const = default;
  };

  FileCheck(OperatingSystem& os, EventPump& window, const PayloadPlacement& payload)
      : os_(os), window_(window), folders_(payload.folders) {
    files_.reserve(payload.files.size());
    for (const PlacedFile& file : payload.files) {
      files_.push_back(File{file, {}, FileFault::kMissing});
      bytes_ += file.size;
    }
  }

  bool Done(const Seen& seen) const { return seen.right == files_.size(); }

  // The payload's bytes, and those of its files found at their full size: a look at sizes
  // alone, which leaves the check as it was.
  std::uint64_t Bytes() const { return bytes_; }
  std::uint64_t BytesInPlace() {
    std::uint64_t in_place = 0;
    for (File& file : files_) {
      if (!file.in_place && (!file.fault || os_.FileSize(file.expected.path) == file.expected.size))
        file.in_place = true;
      if (file.in_place) in_place += file.expected.size;
    }
    return in_place;
  }

  // Throws for a folder on the way that is a link.
  Seen Pass() {
    if (const std::string* folder = LinkedFolder())
      throw base::Failure(ExtractionFailedText(LinkedFolderCause(*folder)));
    Seen seen;
    std::uint64_t pumped = os_.Milliseconds();
    for (File& file : files_) {
      if (file.fault) Look(file);
      if (!file.fault) ++seen.right;
      if (file.size) {
        ++seen.present;
        seen.bytes += *file.size;
      }
      // Reading tens of megabytes takes a moment; the window keeps answering meanwhile.
      if (os_.Milliseconds() - pumped >= kPumpEveryMs) {
        window_.ProcessMessages();
        pumped = os_.Milliseconds();
      }
    }
    return seen;
  }

  // The first file found wrong by the last pass; null when all are right.
  const PlacedFile* FirstWrong(FileFault& fault) const {
    for (const File& file : files_)
      if (file.fault) {
        fault = *file.fault;
        return &file.expected;
      }
    return nullptr;
  }

 private:
  // A folder on the way that is a link puts the files elsewhere: they would not be the ones
  // extracted here.
  const std::string* LinkedFolder() {
    for (const std::string& folder : folders_)
      if (os_.IsLink(folder)) return &folder;
    return nullptr;
  }

  // Pending events are handled at least this often while the files are read.
  static constexpr std::uint64_t kPumpEveryMs = 50;

  struct File {
    PlacedFile expected;
    std::optional<std::uint64_t> size;                     // as last seen
    std::optional<FileFault> fault = FileFault::kMissing;  // none once found right
    bool in_place = false;                                 // once found at its full size
  };

  // Only a file of the full size is read: one still being written would be read in vain.
  void Look(File& file) {
    file.size = os_.FileSize(file.expected.path);
    if (!file.size) {
      file.fault = FileFault::kMissing;
    } else if (*file.size != file.expected.size) {
      file.fault = FileFault::kIncomplete;
    } else if (const std::optional<FileDigest> digest = os_.ReadDigest(file.expected.path);
               !digest) {
      file.fault = FileFault::kHeld;
    } else if (digest->size != file.expected.size || digest->crc32 != file.expected.crc32) {
      file.fault = FileFault::kDamaged;
    } else {
      file.fault.reset();
    }
  }

  OperatingSystem& os_;
  EventPump& window_;
  std::vector<std::string> folders_;
  std::vector<File> files_;
  std::uint64_t bytes_ = 0;
};

Extraction::Extraction(OperatingSystem& os, Progress& progress, const InstallFolders& folders,
                       const PayloadPlacement& payload, std::vector<WrittenFile> archive_program)
    : os_(os),
      window_(progress),
      progress_(progress),
      folders_(folders),
      archive_program_(std::move(archive_program)),
      check_(std::make_unique<FileCheck>(os, progress, payload)) {}

Extraction::~Extraction() = default;

void Extraction::Start(const std::string& script) {
  if (std::string removed = ArchiveProgramCause(); !removed.empty()) Fail(removed);
  // Watched from before the start, so that no change is missed.
  watch_ = os_.WatchFolder(folders_.target);
  process_ = os_.StartContained(script, folders_.target);
}

void Extraction::AwaitFolder(const std::string& path, std::uint64_t limit_ms) {
  AwaitEntry(path, &OperatingSystem::DirectoryExists, limit_ms);
}

void Extraction::AwaitFile(const std::string& path, std::uint64_t limit_ms) {
  AwaitEntry(path, &OperatingSystem::FileExists, limit_ms);
}

void Extraction::AwaitEntry(const std::string& path,
                            bool (OperatingSystem::*exists)(const std::string&),
                            std::uint64_t limit_ms) {
  const std::uint64_t end = os_.Milliseconds() + limit_ms;
  while (!(os_.*exists)(path)) {
    // What has not appeared when the extraction has ended never will.
    if (LookAtEnd()) {
      if ((os_.*exists)(path)) return;
      Fail(WrongFileCause(path, FileFault::kMissing));
    }
    const std::uint64_t now = os_.Milliseconds();
    if (now >= end) FailUnfinished();
    // Looked at every second too: a change below the folder may go unreported.
    WaitUntil(std::min(end, now + kCheckIntervalMs), watch_.get());
  }
}

void Extraction::Pause(std::uint64_t milliseconds) {
  const std::uint64_t end = os_.Milliseconds() + milliseconds;
  while (os_.Milliseconds() < end) {
    LookAtEnd();
    WaitUntil(end, nullptr);
  }
  LookAtEnd();
}

void Extraction::AwaitFiles() {
  const std::uint64_t start = os_.Milliseconds();
  std::uint64_t changed = start;
  bool last_pass = Ended();  // after the end nothing more comes: one pass decides
  FileCheck::Seen last = check_->Pass();
  while (!check_->Done(last)) {
    const std::uint64_t now = os_.Milliseconds();
    if (last_pass || now - changed >= kCheckStallMs || now - start >= kCheckLimitMs) FailOnFiles();
    const std::uint64_t next = now + kCheckIntervalMs;
    while (os_.Milliseconds() < next && !Ended()) WaitUntil(next, nullptr);
    last_pass = Ended();
    const FileCheck::Seen seen = check_->Pass();
    if (!(seen == last)) changed = os_.Milliseconds();
    last = seen;
  }
}

void Extraction::AwaitEnd() {
  if (!process_) return;
  const std::uint64_t end = os_.Milliseconds() + kProgramsEndMs;
  while (!Ended()) {
    if (os_.Milliseconds() >= end) FailUnfinished();
    WaitUntil(end, nullptr);
  }
  if (!check_->Done(check_->Pass())) FailOnFiles();
}

void Extraction::End() {
  process_.reset();
  ended_by_installer_ = true;
}

bool Extraction::Ended() {
  if (ended_by_installer_) throw base::Failure(ExtractionFailedText(kExtractionEndedCause));
  if (!status_ && process_) status_ = process_->ExitStatus();
  return status_.has_value();
}

// The first time the extraction is seen to have ended, its outcome is judged at once: no folder,
// or any file wrong, is a failure; every file right (a re-installation that could not overwrite
// everything, say) lets the installation go on.
bool Extraction::LookAtEnd() {
  if (!Ended()) return false;
  if (end_seen_) return true;
  end_seen_ = true;
  if (!os_.DirectoryExists(folders_.extracted)) {
    std::string cause = ArchiveProgramCause();
    Fail(cause.empty() ? ExtractionStatusCause(*status_) : cause);
  }
  if (!check_->Done(check_->Pass())) FailOnFiles();
  return true;
}

// Pauses until the moment, handling the window's events whenever they come.
void Extraction::WaitUntil(std::uint64_t moment, FolderWatch* watch) {
  const std::uint64_t now = os_.Milliseconds();
  if (now < moment) {
    Process* running = end_seen_ || status_ ? nullptr : process_.get();
    os_.Wait(static_cast<std::uint32_t>(moment - now), running, watch);
  }
  if (progress_.ExtractionDue()) progress_.Extracted(check_->BytesInPlace(), check_->Bytes());
  window_.ProcessMessages();
}

// Empty while the archive program is still there as it was written and was found when run.
std::string Extraction::ArchiveProgramCause() {
  for (const WrittenFile& file : archive_program_) {
    if (!os_.FileExists(file.path)) return ArchiveProgramRemovedCause(file.name);
    // A file that cannot be read now (being scanned, say) is not taken for removed.
    const std::optional<FileDigest> digest = os_.ReadDigest(file.path);
    if (digest && (digest->size != file.digest.size || digest->crc32 != file.digest.crc32))
      return ArchiveProgramRemovedCause(file.name);
  }
  if (status_ == 9009u) return ExtractionStatusCause(*status_);
  return {};
}

void Extraction::Fail(const std::string& cause) {
  throw base::Failure(ExtractionFailedText(cause));
}

void Extraction::FailUnfinished() {
  const std::string removed = ArchiveProgramCause();
  Fail(removed.empty() ? kExtractionTooLongCause : removed);
}

void Extraction::FailOnFiles() {
  if (std::string removed = ArchiveProgramCause(); !removed.empty()) Fail(removed);
  FileFault fault = FileFault::kMissing;
  const PlacedFile* wrong = check_->FirstWrong(fault);
  if (!wrong) FailUnfinished();
  // A file that did not get its full size, on a disk without room for it, was cut short by the
  // full disk.
  if (fault == FileFault::kMissing || fault == FileFault::kIncomplete) {
    const std::optional<DiskSpace> space = os_.SpaceOn(folders_.disk_root);
    if (space && space->free < InClusters(wrong->size, space->cluster))
      Fail(DiskFullCause(folders_.disk_root));
  }
  Fail(WrongFileCause(wrong->path, fault));
}

}  // namespace install
