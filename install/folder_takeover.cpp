#include "install/folder_takeover.h"

#include <utility>

#include "base/failure.h"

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

void FolderTakeover::TakeOver(OperatingSystem& os, const std::string& target,
                              const std::string& extracted) {
  // Held from the first look, so that the folder looked at is the folder used.
  hold_ = os.HoldFolder(target);
  const FolderObservation seen = ObserveTargetFolder(os, target, extracted);
  // Looked at: what is given back is decided here from now on. A folder the first look refuses
  // is someone else's, made just before the installer's own, and is left as it is.
  made_.clear();
  Refuse(target, JudgeTargetFolder(seen));
  // A volume without ACLs has nothing to protect: the checks above are all there is.
  keeps_access_control_ = seen.target.keeps_access_control;
  if (!keeps_access_control_) return;

  // Given back whatever happens from here on, a protection that failed half-way included.
  protected_ = target;
  os.ProtectFolder(target);
  // Until the folder was protected its owner could still change it: look again.
  Refuse(target, JudgeTargetFolder(ObserveTargetFolder(os, target, extracted)));
}

void FolderTakeover::CheckTree(OperatingSystem& os, const std::string& target,
                               const PayloadPlacement& payload) {
  payload_paths_.clear();
  payload_paths_.reserve(payload.files.size());
  for (const PlacedFile& file : payload.files) payload_paths_.push_back(file.path);
  JudgeTreeBelow(os, target);
}

void FolderTakeover::ProtectTree(OperatingSystem& os, const std::string& target) {
  // Taking the folder over reached what lies below only by inheritance, which changes no owner
  // and passes by any entry with protection of its own; an owner can always change its entry.
  if (protected_.empty() || tree_.empty()) return;
  os.ProtectTree(target, tree_);
  // Until then the entries' owners could still change them: look again.
  JudgeTreeBelow(os, target);
}

void FolderTakeover::JudgeTreeBelow(OperatingSystem& os, const std::string& target) {
  tree_ = os.ListTree(target);
  if (keeps_access_control_)
    for (TreeEntry& entry : tree_)
      if (NeedsOwner(entry, payload_paths_)) entry.owner = os.OwnerOf(entry.path);
  Refuse(target, JudgeTree(target, tree_, payload_paths_, keeps_access_control_));
}

void FolderTakeover::KeepUntilRead(std::unique_ptr<Process> launcher) {
  launcher_ = std::move(launcher);
}

void FolderTakeover::GiveBack(OperatingSystem& os) {
  // A line added to the launcher while the command interpreter still reads it would run as
  // administrator.
  if (launcher_) {
    const std::uint64_t end = os.Milliseconds() + kLauncherReadMs;
    for (std::uint64_t now = os.Milliseconds(); !launcher_->ExitStatus() && now < end;
         now = os.Milliseconds())
      os.Wait(static_cast<std::uint32_t>(end - now), launcher_.get(), nullptr);
    launcher_.reset();
  }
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
