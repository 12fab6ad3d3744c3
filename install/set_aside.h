// The earlier installation's files that an extraction replaces, set aside before it starts:
// renamed, on the same disk, into a folder of the installer's own below the target folder, so
// that they keep their bytes, attributes and times and take no extra room. A failed upgrade puts
// every one of them back, also when the installer was ended half-way: the next run finds the
// folder and puts them back before anything else. A verified extraction deletes them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/operating_system.h"

namespace install {

// Below the target folder; it mirrors the target folder: "d:\duzozudiv\duzozudiv\a.exe" waits
// as "d:\duzozudiv\previous\duzozudiv\a.exe".
inline constexpr char kSetAsideFolder[] = "previous\\";
// In it, written once every replaced file is set aside and before the extraction starts: the
// files and folders (ending in '\') the extraction creates where there were none, one per line,
// below the target folder. Without it nothing has been written over yet.
inline constexpr char kNewEntriesFile[] = "new-entries.txt";
// Its name once the new installation was found right: what is left in the folder goes.
inline constexpr char kDiscardFile[] = "discard.txt";
// Below the target folder, mirroring it too: code that the new installation does not hold, kept
// where nothing runs it once the new installation is complete.
inline constexpr char kRemovedFolder[] = "removed\\";

class SetAside {
 public:
  explicit SetAside(std::string target);

  // Puts back what a run that was ended half-way set aside, as a failed run does; nothing when
  // there is nothing to put back. Returns the sentence that says so; throws, naming the file and
  // where its earlier copy lies, when one cannot be put back.
  std::optional<std::string> RecoverEndedRun(OperatingSystem& os);
  // Sets aside each of `files` that exists, and records those that do not and which of `folders`
  // do not exist, as what the extraction creates. Sets aside each of `stray` (existing files the
  // new installation does not replace) as well. Throws when a file cannot be set aside; what was
  // set aside until then is put back by PutBack.
  void Prepare(OperatingSystem& os, const std::vector<std::string>& files,
               const std::vector<std::string>& folders, const std::vector<std::string>& stray);
  // The new installation is complete: the earlier files are deleted, and the stray ones moved
  // into kRemovedFolder. Returns those moved there, below the target folder. Never throws: what
  // cannot be deleted is left to the next run, and when even that cannot be told, the next run
  // puts the earlier installation back, whole, as after a run ended half-way.
  std::vector<std::string> Discard(OperatingSystem& os);
  // After a failure once writing began: removes what the extraction wrote where the earlier
  // installation had nothing, puts back every file set aside and removes the folders the
  // extraction created, once empty. Returns the sentence to add to the message: that the earlier
  // installation is back, or which files could not be put back and where their copies lie; empty
  // when nothing had been set aside. Never throws.
  std::string PutBack(OperatingSystem& os);

 private:
  struct Moved {
    std::string original;
    std::string copy;
    bool kept = false;  // code the new installation does not hold: kept, not deleted
  };
  std::string CopyOf(const std::string& path) const;
  void MakeFoldersFor(OperatingSystem& os, const std::string& copy, std::size_t below);
  // Returns the files that could not be put back, and the first failure's text in `cause`.
  std::vector<Moved> Restore(OperatingSystem& os, const std::vector<Moved>& moved,
                             const std::vector<std::string>& created, std::string& cause);
  static std::string NotPutBack(const std::vector<Moved>& failed, const std::string& cause);
  void RemoveFolders(OperatingSystem& os, std::vector<std::string> folders);
  void RemoveFoldersLeft(OperatingSystem& os, std::vector<std::string> folders);
  // The folders below the set-aside folder, then the set-aside folder itself.
  void RemoveOwnFolders(OperatingSystem& os, std::vector<std::string> folders);

  std::string target_;
  std::string folder_;  // target_ + kSetAsideFolder
  bool prepared_ = false;
  std::vector<Moved> moved_;
  std::vector<std::string> created_;       // files and folders the extraction creates
  std::vector<std::string> copy_folders_;  // made in folder_ for the copies
};

}  // namespace install
