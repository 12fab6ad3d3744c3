// An operating system that passes every operation on to another one (the in-memory system),
// counting each call in a fault plan and failing the call the plan chooses. It overrides every
// operation of install::OperatingSystem, so an operation added there does not compile until it
// is counted here too.
#pragma once

#include <memory>
#include <vector>

#include "install/operating_system.h"
#include "tests/doubles/fault_plan.h"

namespace doubles {

// Final, so every call lands in one of the overrides below, and each returns what the wrapped
// system returns unless the plan fails that call.
class FaultySystem final : public install::OperatingSystem {
 public:
  // Both are held by reference: the wrapped system and the plan must outlive this object, and the
  // plan's counts are the ones any other holder of the plan sees.
  FaultySystem(install::OperatingSystem& system, FaultPlan& plan) : system_(system), plan_(plan) {}

  // The operations counted here, and how each can fail on the real system.
  static std::vector<Operation> Operations();

  std::unique_ptr<install::Resource> OpenResource(std::string_view name) override;
  install::FileIdentity WriteFile(const std::string& path, std::string_view bytes) override;
  install::FileIdentity SaveLines(const std::string& path,
                                  const std::vector<std::string>& lines) override;
  void MakeDirectory(const std::string& path) override;
  install::FolderFacts InspectFolder(const std::string& path) override;
  std::vector<install::TreeEntry> ListTree(const std::string& folder) override;
  // count_names chooses whether each entry's names field is filled; MemorySystem copies names only
  // when it is true.
  std::vector<install::TreeEntry> ListFolder(const std::string& folder, bool count_names) override;
  bool EntryExists(const std::string& path) override;
  void ProtectFolder(const std::string& path) override;
  void ProtectEntry(const install::TreeEntry& entry) override;
  std::unique_ptr<install::FolderHold> HoldFolder(const std::string& path) override;
  void RestoreFolderSecurity(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  void OpenHidden(const std::string& path, const std::string& working_folder) override;
  std::unique_ptr<install::Process> StartHidden(const std::string& path,
                                                const std::string& working_folder) override;
  std::unique_ptr<install::Process> StartContained(const std::string& script,
                                                   const std::string& working_folder) override;
  std::unique_ptr<install::FolderWatch> WatchFolder(const std::string& path) override;
  // process and watch stay owned by the caller and either may be null; MemorySystem::Wait stops
  // early for a due clock event only when one of them is given.
  void Wait(std::uint32_t milliseconds, install::Process* process,
            install::FolderWatch* watch) override;
  bool CanReplace(const std::string& path) override;
  // There are two ways to check the held file: MemorySystem compares bytes when bytes.data() is
  // non-null, and otherwise compares the size and CRC-32 in expected.
  std::unique_ptr<install::FileHold> HoldShut(const std::string& path, std::string_view bytes,
                                              const install::FileDigest& expected) override;
  std::vector<std::string> ProgramsUsing(const std::vector<std::string>& paths) override;
  std::optional<install::DiskSpace> SpaceOn(const std::string& disk_root) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::optional<install::FileDigest> ReadDigest(const std::string& path) override;
  bool IsLink(const std::string& path) override;
  std::string DecodeGbk(std::string_view gbk) override;
  // When written is given, MemorySystem deletes the file only while it still has that identity, so
  // a file written again since then stays.
  void RemoveFile(const std::string& path,
                  const std::optional<install::FileIdentity>& written) override;
  void MoveEntry(const std::string& from, const std::string& to) override;
  void RemoveFolder(const std::string& path) override;
  std::optional<std::string> ReadSmallFile(const std::string& path) override;
  std::string Sha256(std::string_view bytes) override;
  std::uint64_t Milliseconds() override;

 private:
  // Not owned; every override hands its call on to this system.
  install::OperatingSystem& system_;
  FaultPlan& plan_;
  // The Process objects in it are owned here and are destroyed with this object at the latest.
  std::vector<std::unique_ptr<install::Process>> not_handed_over_;
};

}  // namespace doubles
