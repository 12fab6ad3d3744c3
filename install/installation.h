// One installation, from the click on Install to the installer's end: the one owner of the
// temporary files, the target folder taken over, the earlier installation's files set aside and
// the extraction's programs, with one way to finish whatever ends it.
//
// install/ holds the installation: the stored payload and where it goes, the generated scripts,
// the cleanup list, the install disk, the target folder's safety, the check of the extracted
// files and this sequence. It is the bottom layer and includes nothing of ui/, app/ or a
// platform layer: it reaches the window through InstallWindow (install_window.h) and the system
// through OperatingSystem (operating_system.h), which those layers implement.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "install/cleanup_list.h"
#include "install/extraction.h"
#include "install/folder_takeover.h"
#include "install/install_window.h"
#include "install/operating_system.h"
#include "install/progress.h"
#include "install/set_aside.h"

namespace install {

// The fixed waits: after the extracted folder appears, and after the setup program appears.
inline constexpr std::uint64_t kAfterFolderMs = 10'000;
inline constexpr std::uint64_t kAfterSetupProgramMs = 60'000;

class Installation {
 public:
  Installation(InstallWindow& window, OperatingSystem& os);
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Installs, in phases: checks that the whole installation can be made before writing
  // anything, writes the payload and the archive program, extracts (the earlier installation's
  // files set aside first), checks every extracted file and starts the installed application.
  // Whatever happens, the temporary files are deleted, Close is enabled and the cursor restored
  // before any failure is shown. A failure once writing began ends the extraction's programs and
  // puts the earlier installation back first, and the message says so. The folder of a complete
  // installation stays the administrators' until End.
  void Run();
  // As the installer or the session ends, also half-way through Run: ends the extraction's
  // programs, puts back an earlier installation that a new one was being written over, deletes
  // the temporary files and gives the folder back (a complete installation's once its launcher
  // has been read). Returns what could not be done, for the user; empty when everything was.
  // Never throws; a second call finds nothing left to do.
  std::string End();

 private:
  struct Plan;
  Plan Check();
  void ReadPayload(Plan& plan);
  void SettleDisk(Plan& plan);
  void SettleFolder(Plan& plan);
  void RequireReadiness(const Plan& plan);
  void Write(Plan& plan);
  void Extract(const Plan& plan);
  void AwaitExtraction(const Plan& plan);
  void Launch(const Plan& plan);
  // Holds the script just written with these lines, as HoldShut does.
  std::unique_ptr<FileHold> HoldScript(const std::string& path,
                                       const std::vector<std::string>& lines);
  // Ends the extraction's programs, puts back the earlier installation unless the new one is
  // complete, deletes the temporary files and gives the folder back; returns what happened to
  // the earlier installation and what could not be done, for the message.
  std::string Undo();

  InstallWindow& window_;
  OperatingSystem& os_;
  FolderTakeover folder_;
  CleanupList cleanup_;
  std::unique_ptr<SetAside> set_aside_;
  std::unique_ptr<Progress> progress_;  // from the extraction on, shown as it grows
  std::unique_ptr<Extraction> extraction_;
  // What the installer wrote and runs, held shut: the archive program and its script until the
  // extraction has ended, the second script and the launcher (and, on a disk without ACLs, the
  // application's code) until the installer ends.
  std::vector<std::unique_ptr<FileHold>> held_;
  std::vector<std::unique_ptr<FileHold>> held_to_end_;
  bool complete_ = false;
};

}  // namespace install
