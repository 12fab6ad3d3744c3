#include "install/set_aside.h"

#include <algorithm>
#include <utility>

#include "base/failure.h"
#include "install/catalogue.h"
#include "install/entry_names.h"
#include "install/failure_texts.h"

namespace install {
namespace {

// An entry the list of new entries may name: below the extracted folder by the payload's own
// rules, or the launcher. The list lies on a disk that others may have written; it never leads
// out of the target folder.
bool SafeEntry(std::string name) {
  if (name == kLauncherFile) return true;
  std::replace(name.begin(), name.end(), '\\', '/');
  return EntryNameFault(name) == NameFault::kNone;
}

std::vector<std::string> ReadNewEntries(OperatingSystem& os, const std::string& list,
                                        const std::string& target) {
  std::vector<std::string> entries;
  const std::optional<std::string> text = os.ReadSmallFile(list);
  if (!text) return entries;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    if (SafeEntry(line)) entries.push_back(target + line);
    start = end + 1;
  }
  return entries;
}

}  // namespace

std::string SetAside::NotPutBack(const std::vector<Moved>& failed, const std::string& cause) {
  std::vector<std::string> originals, copies;
  for (const Moved& file : failed) {
    originals.push_back(file.original);
    copies.push_back(file.copy);
  }
  return NotPutBackText(originals, copies, cause);
}

namespace {

bool IsFolder(const std::string& path) { return !path.empty() && path.back() == '\\'; }

// A deletion whose failure leaves the file to a later run.
void RemoveQuietly(OperatingSystem& os, const std::string& path) {
  try {
    if (os.FileExists(path)) os.RemoveFile(path, std::nullopt);
  } catch (const std::exception&) {
  }
}

}  // namespace

SetAside::SetAside(std::string target)
    : target_(std::move(target)), folder_(target_ + kSetAsideFolder) {}

std::string SetAside::CopyOf(const std::string& path) const {
  return folder_ + path.substr(target_.size());
}

std::optional<std::string> SetAside::RecoverEndedRun(OperatingSystem& os) {
  if (!os.DirectoryExists(folder_)) return std::nullopt;
  const std::vector<TreeEntry> entries = os.ListTree(folder_);
  const std::string list = folder_ + kNewEntriesFile;
  const std::string discard = folder_ + kDiscardFile;
  std::vector<std::string> folders;
  std::vector<Moved> moved;
  bool complete = false;  // the run found its files right
  for (const TreeEntry& entry : entries) {
    if (entry.link) continue;
    if (entry.folder)
      folders.push_back(entry.path);
    else if (entry.path == discard)
      complete = true;
    else if (entry.path != list)
      moved.push_back({target_ + entry.path.substr(folder_.size()), entry.path});
  }
  if (complete) {
    // The run was complete: what it set aside is no longer needed.
    for (const Moved& file : moved) RemoveQuietly(os, file.copy);
    RemoveQuietly(os, discard);
    RemoveOwnFolders(os, std::move(folders));
    return std::nullopt;
  }
  std::string cause;
  const std::vector<Moved> failed = Restore(os, moved, ReadNewEntries(os, list, target_), cause);
  if (!failed.empty()) throw base::Failure(NotPutBack(failed, cause));
  RemoveQuietly(os, list);
  RemoveOwnFolders(os, std::move(folders));
  if (moved.empty()) return std::nullopt;
  return std::string(kEndedRunRestoredText);
}

// What exists is taken from one listing, its names compared as Windows compares them: a file
// taken for missing would be lost, deleted as new when the earlier installation is put back. A
// file is set aside, and put back, under the name it has on disk.
void SetAside::Prepare(OperatingSystem& os, const std::vector<std::string>& files,
                       const std::vector<std::string>& folders,
                       const std::vector<std::string>& stray) {
  std::vector<std::string> existing;
  for (TreeEntry& entry : os.ListTree(target_)) {
    // What an earlier run set aside and was not put back would be mixed with this run's; its
    // empty folders and its list are used again.
    if (entry.path.starts_with(folder_) && !entry.folder && entry.path != folder_ + kNewEntriesFile)
      throw base::Failure(SetAsideLeftText(folder_));
    existing.push_back(std::move(entry.path));
  }
  const FoldedIndex index(existing);
  auto on_disk = [&](const std::string& path) -> const std::string* {
    const std::optional<std::size_t> found = index.Find(path);
    return found ? &existing[*found] : nullptr;
  };

  prepared_ = true;
  os.MakeDirectory(folder_);
  if (!os.DirectoryExists(folder_)) throw base::Failure(SetAsideFolderFailedText(folder_));
  for (const std::string& file : files) {
    const std::string* earlier = on_disk(file);
    if (!earlier) {
      created_.push_back(file);
      continue;
    }
    const std::string copy = CopyOf(*earlier);
    MakeFoldersFor(os, copy, folder_.size());
    os.MoveEntry(*earlier, copy);
    moved_.push_back({*earlier, copy});
  }
  for (const std::string& file : stray) {
    const std::string copy = CopyOf(file);
    MakeFoldersFor(os, copy, folder_.size());
    os.MoveEntry(file, copy);
    moved_.push_back({file, copy, true});
  }
  for (const std::string& folder : folders)
    if (folder != target_ && !on_disk(folder)) created_.push_back(folder);
  std::string list;
  for (const std::string& entry : created_) (list += entry.substr(target_.size())) += '\n';
  os.WriteFile(folder_ + kNewEntriesFile, list);
}

void SetAside::MakeFoldersFor(OperatingSystem& os, const std::string& copy, std::size_t below) {
  for (std::size_t slash = copy.find('\\', below); slash != std::string::npos;
       slash = copy.find('\\', slash + 1)) {
    std::string folder = copy.substr(0, slash + 1);
    if (std::find(copy_folders_.begin(), copy_folders_.end(), folder) != copy_folders_.end())
      continue;
    os.MakeDirectory(folder);
    copy_folders_.push_back(std::move(folder));
  }
}

std::vector<std::string> SetAside::Discard(OperatingSystem& os) {
  if (!prepared_) return {};
  prepared_ = false;
  // Kept before the list is renamed: a run ended in between finds them in their folder, never
  // among the copies to delete.
  std::vector<std::string> kept;
  const std::string removed = target_ + kRemovedFolder;
  for (const Moved& file : moved_) {
    if (!file.kept) continue;
    std::string below = file.original.substr(target_.size());
    const std::string place = removed + below;
    try {
      MakeFoldersFor(os, place, target_.size());
      // A file of the same name kept by an earlier run makes way for the newer one.
      RemoveQuietly(os, place);
      os.MoveEntry(file.copy, place);
      kept.push_back(std::move(below));
    } catch (const std::exception&) {
    }
  }
  // From here on a run ended half-way leaves copies to delete, not to put back.
  const std::string discard = folder_ + kDiscardFile;
  try {
    os.MoveEntry(folder_ + kNewEntriesFile, discard);
  } catch (const std::exception&) {
    return kept;
  }
  bool all_gone = true;
  // One kept that could not go to its folder stays for the next run, which puts it back.
  for (const Moved& file : moved_) {
    if (file.kept) continue;
    RemoveQuietly(os, file.copy);
    try {
      if (os.FileExists(file.copy)) all_gone = false;
    } catch (const std::exception&) {
      all_gone = false;
    }
  }
  moved_.clear();
  if (!all_gone) return kept;  // the next run deletes what is left
  RemoveQuietly(os, discard);
  RemoveOwnFolders(os, std::move(copy_folders_));
  return kept;
}

std::string SetAside::PutBack(OperatingSystem& os) {
  if (!prepared_) return {};
  prepared_ = false;
  std::string cause;
  const std::vector<Moved> failed = Restore(os, moved_, created_, cause);
  if (!failed.empty()) return NotPutBack(failed, cause);
  RemoveQuietly(os, folder_ + kNewEntriesFile);
  RemoveOwnFolders(os, std::move(copy_folders_));
  return moved_.empty() ? std::string() : std::string(kEarlierRestoredText);
}

// Each step on its own: one that fails leaves its file and the others still go.
std::vector<SetAside::Moved> SetAside::Restore(OperatingSystem& os, const std::vector<Moved>& moved,
                                               const std::vector<std::string>& created,
                                               std::string& cause) {
  std::vector<std::string> folders;
  for (const std::string& entry : created) {
    if (IsFolder(entry)) {
      folders.push_back(entry);
      continue;
    }
    RemoveQuietly(os, entry);
  }
  std::vector<Moved> failed;
  for (const Moved& file : moved) {
    try {
      if (os.FileExists(file.original)) os.RemoveFile(file.original, std::nullopt);
      os.MoveEntry(file.copy, file.original);
    } catch (const std::exception& failure) {
      failed.push_back(file);
      if (cause.empty()) cause = failure.what();
    }
  }
  RemoveFoldersLeft(os, std::move(folders));
  return failed;
}

// A program that has just ended may still hold one of them as its working folder for a moment
// (the second script's command interpreter, in the extracted folder): what is left is tried again
// for a few seconds.
void SetAside::RemoveFoldersLeft(OperatingSystem& os, std::vector<std::string> folders) {
  constexpr std::uint64_t kRetryMs = 3'000;
  constexpr std::uint32_t kRetryEveryMs = 100;
  const std::uint64_t end = os.Milliseconds() + kRetryMs;
  while (true) {
    RemoveFolders(os, folders);
    try {
      // Only an empty folder can go: a link, or a folder that keeps something, is not waited for.
      std::erase_if(folders, [&os](const std::string& folder) {
        return !os.DirectoryExists(folder) || os.IsLink(folder) || !os.ListTree(folder).empty();
      });
    } catch (const std::exception&) {
      return;
    }
    if (folders.empty() || os.Milliseconds() >= end) return;
    os.Wait(kRetryEveryMs, nullptr, nullptr);
  }
}

// The deepest first (the longest path), so that each is empty when its turn comes.
void SetAside::RemoveFolders(OperatingSystem& os, std::vector<std::string> folders) {
  while (!folders.empty()) {
    const auto deepest = std::max_element(
        folders.begin(), folders.end(),
        [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    try {
      os.RemoveFolder(*deepest);
    } catch (const std::exception&) {
    }
    folders.erase(deepest);
  }
}

void SetAside::RemoveOwnFolders(OperatingSystem& os, std::vector<std::string> folders) {
  folders.push_back(folder_);
  RemoveFolders(os, std::move(folders));
}

}  // namespace install
