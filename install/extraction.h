// The extraction under way: its script started and, where the system hands it over, its
// process held; the waits on it; and the check of every extracted file against the payload's
// catalogue before the installed application is started. Every failure is thrown
// with "解压安装文件失败" and the cause the installer found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "install/catalogue.h"
#include "install/install_window.h"
#include "install/operating_system.h"
#include "install/payload_placement.h"
#include "install/progress.h"

namespace install {

// Waits longer than these mean the extraction has failed; they matter only while the
// extraction's process cannot be held or has not ended.
inline constexpr std::uint64_t kExtractedFolderTimeoutMs = 360'000;
inline constexpr std::uint64_t kSetupProbeTimeoutMs = 360'000;

// The files are checked again this often while they are not all right, as long as the
// extraction still visibly progresses (files appearing or growing) within the stall time, and
// never longer than the limit in all. Once the extraction has ended, one check decides.
inline constexpr std::uint32_t kCheckIntervalMs = 1'000;
inline constexpr std::uint64_t kCheckStallMs = 10'000;
inline constexpr std::uint64_t kCheckLimitMs = 360'000;
// Once every file is right, the extraction's programs end within this time (the archive program
// writes nothing more, the command interpreter has no line left).
inline constexpr std::uint64_t kProgramsEndMs = 30'000;

// A file of the archive program as the installer wrote it.
struct WrittenFile {
  const char* name;  // "7z.exe"
  std::string path;
  FileDigest digest;
};

class Extraction {
 public:
  // `payload` is where the files go under the target folder; `archive_program` the files the
  // script runs. The window is let to handle its events through `progress`, which is told the
  // bytes found in place while the extraction runs.
  Extraction(OperatingSystem& os, Progress& progress, const InstallFolders& folders,
             const PayloadPlacement& payload, std::vector<WrittenFile> archive_program);
  ~Extraction();
  Extraction(const Extraction&) = delete;
  Extraction& operator=(const Extraction&) = delete;

  // Starts the script in the target folder, once the archive program is still there as
  // written; a security program may have removed it.
  void Start(const std::string& script);
  // Return once the folder, or the file, exists; tested before the first pause, so that one
  // left by an earlier installation ends the wait at once.
  void AwaitFolder(const std::string& path, std::uint64_t limit_ms);
  void AwaitFile(const std::string& path, std::uint64_t limit_ms);
  // Waits the whole time, the window answering, and looks at the extraction as soon as it ends.
  void Pause(std::uint64_t milliseconds);
  // Returns once every file lies in place with its size and CRC-32.
  void AwaitFiles();
  // Returns once the extraction's programs have all ended and every file is still right; at
  // once where the system did not hand the programs over.
  void AwaitEnd();
  // Ends the extraction's programs, if any still run, and returns once they have. What is waited
  // for after this fails at once.
  void End();

 private:
  class FileCheck;
  void AwaitEntry(const std::string& path, bool (OperatingSystem::*exists)(const std::string&),
                  std::uint64_t limit_ms);
  bool Ended();
  bool LookAtEnd();
  void WaitUntil(std::uint64_t moment, FolderWatch* watch);
  std::string ArchiveProgramCause();
  [[noreturn]] void Fail(const std::string& cause);
  // The extraction gave no sign of ending in time.
  [[noreturn]] void FailUnfinished();
  [[noreturn]] void FailOnFiles();

  OperatingSystem& os_;
  EventPump& window_;
  Progress& progress_;
  InstallFolders folders_;
  std::vector<WrittenFile> archive_program_;
  std::unique_ptr<FileCheck> check_;
  std::unique_ptr<FolderWatch> watch_;
  std::unique_ptr<Process> process_;
  std::optional<std::uint32_t> status_;  // the script's, once it has ended
  bool end_seen_ = false;
  bool ended_by_installer_ = false;
};

}  // namespace install
