/*
 * Wraps an inner operating system so that a FaultPlan can fail any operation. Each wrapper calls
 * Enter with the operation's name and what it is about before doing anything: on kThrows, Enter
 * itself throws; on another chosen failure, the wrapper returns the contract's failure answer,
 * mostly without asking the inner system. Started processes are wrapped too, so their exit status
 * is counted, and Wait unwraps them again. Operations gives the names and ways of failing that a
 * test can arm, and the names there must match those passed to Enter.
 */
#include "tests/doubles/faulty_system.h"

#include <type_traits>

namespace doubles {

// Overriding every pure virtual operation keeps the class concrete; an operation left without a
// wrapper makes this assertion stop the build.
static_assert(!std::is_abstract_v<FaultySystem>,
              "an operation was added to install::OperatingSystem: count it in FaultySystem and "
              "say in FaultySystem::Operations how it can fail");

namespace {

using enum Fault;

// The process the inner system started, its exit status counted as an operation of its own.
class FaultyProcess final : public install::Process {
 public:
  // Owns the inner process and answers for it.
  FaultyProcess(std::unique_ptr<install::Process> process, FaultPlan& plan)
      : process_(std::move(process)), plan_(plan) {}
  std::optional<std::uint32_t> ExitStatus() override {
    // The failing call gives no status and does not ask the inner process.
    if (plan_.Enter("Process::ExitStatus")) return std::nullopt;
    return process_->ExitStatus();
  }
  // Wait uses this to hand the inner system the process it made itself.
  install::Process* inner() const { return process_.get(); }

 private:
  std::unique_ptr<install::Process> process_;
  FaultPlan& plan_;
};

// Joins with ", ", so {"a","b"} gives "a, b" and an empty list gives "".
std::string Joined(const std::vector<std::string>& paths) {
  std::string joined;
  for (const std::string& path : paths) joined += (joined.empty() ? "" : ", ") + path;
  return joined;
}

}  // namespace

// Every operation that builds a string or asks the system can throw (an error the system
// reports, or memory run out); those whose contract has an answer for failure (false, nothing,
// an empty list) can give it; those whose failure the contract ignores can do nothing. Only the
// clock and a process's status, which allocate nothing, cannot throw.
std::vector<Operation> FaultySystem::Operations() {
  // WaysOf finds these by name, so each name must be exactly the string its wrapper passes to
  // Enter; the ways listed are the faults a test may arm for it.
  return {
      {"OpenResource", {kThrows}},
      {"WriteFile", {kThrows}},
      {"SaveLines", {kThrows}},
      {"MakeDirectory", {kThrows, kFails}},
      {"InspectFolder", {kThrows}},
      {"ListTree", {kThrows}},
      {"ListFolder", {kThrows}},
      {"EntryExists", {kThrows, kFails}},
      {"ProtectFolder", {kThrows}},
      {"ProtectEntry", {kThrows}},
      {"HoldFolder", {kThrows, kFails}},
      {"RestoreFolderSecurity", {kThrows}},
      {"DirectoryExists", {kThrows, kFails}},
      {"FileExists", {kThrows, kFails}},
      {"OpenHidden", {kThrows, kFails}},
      {"StartHidden", {kThrows, kFails}},
      {"StartContained", {kThrows, kFails}},
      {"MoveEntry", {kThrows}},
      {"RemoveFolder", {kThrows, kFails}},
      {"ReadSmallFile", {kThrows, kFails}},
      {"Sha256", {kThrows}},
      {"WatchFolder", {kThrows, kFails}},
      {"Wait", {kEndsEarly}},
      {"CanReplace", {kThrows, kFails}},
      {"HoldShut", {kThrows}},
      {"ProgramsUsing", {kThrows, kFails}},
      {"SpaceOn", {kThrows, kFails}},
      {"FileSize", {kThrows, kFails}},
      {"ReadDigest", {kThrows, kFails}},
      {"IsLink", {kThrows, kFails}},
      {"DecodeGbk", {kThrows}},
      {"RemoveFile", {kThrows, kFails}},
      {"Milliseconds", {}},
      {"Process::ExitStatus", {kFails}},
  };
}

std::unique_ptr<install::Resource> FaultySystem::OpenResource(std::string_view name) {
  // Enter's result is ignored: the only way listed is kThrows, which Enter raises itself.
  plan_.Enter("OpenResource", name);
  return system_.OpenResource(name);
}

install::FileIdentity FaultySystem::WriteFile(const std::string& path, std::string_view bytes) {
  plan_.Enter("WriteFile", path);
  return system_.WriteFile(path, bytes);
}

install::FileIdentity FaultySystem::SaveLines(const std::string& path,
                                              const std::vector<std::string>& lines) {
  plan_.Enter("SaveLines", path);
  return system_.SaveLines(path, lines);
}

void FaultySystem::MakeDirectory(const std::string& path) {
  // Failing does nothing, so the directory is not made.
  if (plan_.Enter("MakeDirectory", path)) return;
  system_.MakeDirectory(path);
}

install::FolderFacts FaultySystem::InspectFolder(const std::string& path) {
  plan_.Enter("InspectFolder", path);
  return system_.InspectFolder(path);
}

std::vector<install::TreeEntry> FaultySystem::ListTree(const std::string& folder) {
  plan_.Enter("ListTree", folder);
  return system_.ListTree(folder);
}

std::vector<install::TreeEntry> FaultySystem::ListFolder(const std::string& folder,
                                                         bool count_names) {
  plan_.Enter("ListFolder", folder);
  return system_.ListFolder(folder, count_names);
}

bool FaultySystem::EntryExists(const std::string& path) {
  // Failing answers false, as if the entry were absent.
  if (plan_.Enter("EntryExists", path)) return false;
  return system_.EntryExists(path);
}

void FaultySystem::ProtectFolder(const std::string& path) {
  plan_.Enter("ProtectFolder", path);
  system_.ProtectFolder(path);
}

void FaultySystem::ProtectEntry(const install::TreeEntry& entry) {
  plan_.Enter("ProtectEntry", entry.path);
  system_.ProtectEntry(entry);
}

std::unique_ptr<install::FolderHold> FaultySystem::HoldFolder(const std::string& path) {
  // Failing gives no hold and never asks the inner system.
  if (plan_.Enter("HoldFolder", path)) return nullptr;
  return system_.HoldFolder(path);
}

void FaultySystem::RestoreFolderSecurity(const std::string& path) {
  plan_.Enter("RestoreFolderSecurity", path);
  system_.RestoreFolderSecurity(path);
}

bool FaultySystem::DirectoryExists(const std::string& path) {
  if (plan_.Enter("DirectoryExists", path)) return false;
  return system_.DirectoryExists(path);
}

bool FaultySystem::FileExists(const std::string& path) {
  if (plan_.Enter("FileExists", path)) return false;
  return system_.FileExists(path);
}

void FaultySystem::OpenHidden(const std::string& path, const std::string& working_folder) {
  if (plan_.Enter("OpenHidden", path)) return;
  system_.OpenHidden(path, working_folder);
}

// Failing, the program starts but the system does not hand its process over.
std::unique_ptr<install::Process> FaultySystem::StartHidden(const std::string& path,
                                                            const std::string& working_folder) {
  // Unlike most wrappers, the inner system still starts the program after a chosen failure; its
  // process is then dropped instead of handed over.
  const bool fails = plan_.Enter("StartHidden", path);
  std::unique_ptr<install::Process> process = system_.StartHidden(path, working_folder);
  if (fails || !process) return nullptr;
  return std::make_unique<FaultyProcess>(std::move(process), plan_);
}

// A process the system does not hand over goes on running: kept here, not ended.
std::unique_ptr<install::Process> FaultySystem::StartContained(const std::string& script,
                                                               const std::string& working_folder) {
  const bool fails = plan_.Enter("StartContained", script);
  std::unique_ptr<install::Process> process = system_.StartContained(script, working_folder);
  // When the inner system gave no process, there is nothing to keep.
  if (!process) return nullptr;
  if (fails) {
    // Destroying it here would release it; it stays in `not_handed_over_` while the FaultySystem
    // lives.
    not_handed_over_.push_back(std::move(process));
    return nullptr;
  }
  // Wrapped so that its ExitStatus calls are counted too.
  return std::make_unique<FaultyProcess>(std::move(process), plan_);
}

void FaultySystem::MoveEntry(const std::string& from, const std::string& to) {
  // MoveEntry can only throw, so Enter's result needs no check.
  plan_.Enter("MoveEntry", from);
  system_.MoveEntry(from, to);
}

void FaultySystem::RemoveFolder(const std::string& path) {
  if (plan_.Enter("RemoveFolder", path)) return;
  system_.RemoveFolder(path);
}

std::optional<std::string> FaultySystem::ReadSmallFile(const std::string& path) {
  if (plan_.Enter("ReadSmallFile", path)) return std::nullopt;
  return system_.ReadSmallFile(path);
}

std::string FaultySystem::Sha256(std::string_view bytes) {
  plan_.Enter("Sha256");
  return system_.Sha256(bytes);
}

std::unique_ptr<install::FolderWatch> FaultySystem::WatchFolder(const std::string& path) {
  if (plan_.Enter("WatchFolder", path)) return nullptr;
  return system_.WatchFolder(path);
}

void FaultySystem::Wait(std::uint32_t milliseconds, install::Process* process,
                        install::FolderWatch* watch) {
  // Ending early returns at once without the inner system's wait.
  if (plan_.Enter("Wait")) return;
  // Only StartHidden and StartContained above make the processes the program holds.
  system_.Wait(milliseconds, process ? static_cast<FaultyProcess*>(process)->inner() : nullptr,
               watch);
}

std::unique_ptr<install::FileHold> FaultySystem::HoldShut(const std::string& path,
                                                          std::string_view bytes,
                                                          const install::FileDigest& expected) {
  plan_.Enter("HoldShut", path);
  return system_.HoldShut(path, bytes, expected);
}

bool FaultySystem::CanReplace(const std::string& path) {
  if (plan_.Enter("CanReplace", path)) return false;
  return system_.CanReplace(path);
}

std::vector<std::string> FaultySystem::ProgramsUsing(const std::vector<std::string>& paths) {
  // The `about` text is all the paths joined, so a targeted Arm must name the list in that joined
  // form.
  if (plan_.Enter("ProgramsUsing", Joined(paths))) return {};
  return system_.ProgramsUsing(paths);
}

std::optional<install::DiskSpace> FaultySystem::SpaceOn(const std::string& disk_root) {
  // Failing gives no space figure at all, not a figure of zero.
  if (plan_.Enter("SpaceOn", disk_root)) return std::nullopt;
  return system_.SpaceOn(disk_root);
}

std::optional<std::uint64_t> FaultySystem::FileSize(const std::string& path) {
  if (plan_.Enter("FileSize", path)) return std::nullopt;
  return system_.FileSize(path);
}

std::optional<install::FileDigest> FaultySystem::ReadDigest(const std::string& path) {
  if (plan_.Enter("ReadDigest", path)) return std::nullopt;
  return system_.ReadDigest(path);
}

bool FaultySystem::IsLink(const std::string& path) {
  if (plan_.Enter("IsLink", path)) return false;
  return system_.IsLink(path);
}

std::string FaultySystem::DecodeGbk(std::string_view gbk) {
  plan_.Enter("DecodeGbk");
  return system_.DecodeGbk(gbk);
}

void FaultySystem::RemoveFile(const std::string& path,
                              const std::optional<install::FileIdentity>& written) {
  // Failing leaves the file where it is.
  if (plan_.Enter("RemoveFile", path)) return;
  system_.RemoveFile(path, written);
}

std::uint64_t FaultySystem::Milliseconds() {
  // Clock reads are counted, so they take up positions in a positional Arm; with no way of failing
  // listed, the answer is always the inner clock's.
  plan_.Enter("Milliseconds");
  return system_.Milliseconds();
}

}  // namespace doubles
