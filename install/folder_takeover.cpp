#include "install/folder_takeover.h"

#include <utility>

#include "base/failure.h"
#include "install/entry_names.h"
#include "install/tree_safety.h"

namespace install {
namespace {

// What the system shows of the target folder, the extracted folder in it and the entries that
// would run in place of what the installer writes.
FolderObservation ObserveTargetFolder(OperatingSystem& os, const std::string& target,
                                      const std::string& extracted) {
  FolderObservation seen{os.InspectFolder(target), os.InspectFolder(extracted), {}};
  for (const char* name : kPlantedEntries)
    if (os.EntryExists(target + name)) seen.planted.push_back(name);
  return seen;
}

void Refuse(const std::string& target, const FolderVerdict& verdict) {
  if (!verdict.safe) throw base::Failure(FolderRefusalText(target, verdict.reason));
}

}  // namespace

bool FolderTakeover::Make(OperatingSystem& os, const std::string& target) {
  const bool existed = os.DirectoryExists(target);
  if (!existed) made_ = target;
  os.MakeDirectory(target);
  return os.DirectoryExists(target);
}

// Every refusal comes from this look, before any owner or security is changed, unless something
// changed the folder in between: a refused folder is left as it was found.
void FolderTakeover::Look(OperatingSystem& os, const std::string& target,
                          const std::string& extracted) {
  target_ = target;
  extracted_ = extracted;
  // Held from the first look, so that the folder looked at is the folder used.
  hold_ = os.HoldFolder(target);
  const FolderObservation seen = ObserveTargetFolder(os, target_, extracted_);
  // Looked at: what is given back is decided here from now on. A folder the first look refuses
  // is someone else's, made just before the installer's own, and is left as it is.
  const bool made = !made_.empty();
  made_.clear();
  Refuse(target_, JudgeTargetFolder(seen));
  // A volume without ACLs has nothing to protect: the checks are all there is.
  keeps_access_control_ = seen.target.keeps_access_control;
  // Made by the installer, it is the administrators' from the start.
  if (made && keeps_access_control_) protected_ = target;
  Walk(os, false);
}

void FolderTakeover::Protect(OperatingSystem& os, const std::vector<std::string>& replaced) {
  if (keeps_access_control_) {
    // Given back whatever happens from here on, a protection that failed half-way included.
    protected_ = target_;
    os.ProtectFolder(target_);
    // Until the folder was protected its owner could still change it: look again.
    Refuse(target_, JudgeTargetFolder(ObserveTargetFolder(os, target_, extracted_)));
  }
  Walk(os, keeps_access_control_, replaced);
}

void FolderTakeover::Walk(OperatingSystem& os, bool protect,
                          const std::vector<std::string>& replaced) {
  const FoldedIndex set_aside(replaced);
  tree_.clear();
  std::string folder = target_;
  for (std::size_t next = 0;; ++next) {
    // Names are counted by the look: protecting an entry checks them again through its own
    // handle, and an entry left unprotected is only ever renamed.
    std::vector<TreeEntry> listed = os.ListFolder(folder, !protect);
    Refuse(target_, JudgeTree(target_, listed));
    for (TreeEntry& entry : listed) {
      // A folder is listed only once it is the administrators': nobody else can add to it.
      if (protect && (entry.folder || !set_aside.Find(entry.path))) os.ProtectEntry(entry);
      tree_.push_back(std::move(entry));
    }
    while (next < tree_.size() && !tree_[next].folder) ++next;
    if (next == tree_.size()) return;
    folder = tree_[next].path;
  }
}

void FolderTakeover::KeepUntilRead(std::unique_ptr<Process> launcher) {
  launcher_ = std::move(launcher);
}

void FolderTakeover::AwaitLauncher(OperatingSystem& os) {
  if (!launcher_) return;
  const std::uint64_t end = os.Milliseconds() + kLauncherReadMs;
  for (std::uint64_t now = os.Milliseconds(); !launcher_->ExitStatus() && now < end;
       now = os.Milliseconds())
    os.Wait(static_cast<std::uint32_t>(end - now), launcher_.get(), nullptr);
  launcher_.reset();
}

void FolderTakeover::GiveBack(OperatingSystem& os) {
  // A folder made for this installation that was not looked at before it stopped.
  if (protected_.empty() && !made_.empty() && os.DirectoryExists(made_)) protected_ = made_;
  made_.clear();
  if (protected_.empty()) {
    hold_.reset();
    return;
  }
  const std::string folder = std::move(protected_);
  protected_.clear();
  // Let go only once its security is back, whatever happens.
  const std::unique_ptr<FolderHold> hold = std::move(hold_);
  os.RestoreFolderSecurity(folder);
}

}  // namespace install
