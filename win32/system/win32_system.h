// The installer's operating-system operations on Win32. Paths are UTF-8 here and UTF-16 at
// each call; the resources are read in place from the mapped program image.
#pragma once

#include <windows.h>

#include <memory>

#include "install/operating_system.h"
#include "win32/system/handle.h"
#include "win32/system/protected_folder_security.h"

namespace win32 {

class Win32System : public install::OperatingSystem {
 public:
  // Resources come from `resources`: the running program by default, or a module loaded as a
  // data file (tests read the built program that way).
  explicit Win32System(HMODULE resources = nullptr);
  ~Win32System() override;

  std::unique_ptr<install::Resource> OpenResource(std::string_view name) override;
  install::FileIdentity WriteFile(const std::string& path, std::string_view bytes) override;
  install::FileIdentity SaveLines(const std::string& path,
                                  const std::vector<std::string>& lines) override;
  void MakeDirectory(const std::string& path) override;
  bool EntryExists(const std::string& path) override;
  std::vector<install::TreeEntry> ListTree(const std::string& folder) override;
  std::vector<install::TreeEntry> ListFolder(const std::string& folder, bool count_names) override;
  // The folder's security, in folder_security.cpp.
  install::FolderFacts InspectFolder(const std::string& path) override;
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
  void Wait(std::uint32_t milliseconds, install::Process* process,
            install::FolderWatch* watch) override;
  bool CanReplace(const std::string& path) override;
  std::unique_ptr<install::FileHold> HoldShut(const std::string& path, std::string_view bytes,
                                              const install::FileDigest& expected) override;
  // Asks the Restart Manager, loaded from the system folder only when needed.
  std::vector<std::string> ProgramsUsing(const std::vector<std::string>& paths) override;
  std::optional<install::DiskSpace> SpaceOn(const std::string& disk_root) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::optional<install::FileDigest> ReadDigest(const std::string& path) override;
  bool IsLink(const std::string& path) override;
  std::string DecodeGbk(std::string_view gbk) override;
  void RemoveFile(const std::string& path,
                  const std::optional<install::FileIdentity>& written) override;
  void MoveEntry(const std::string& from, const std::string& to) override;
  void RemoveFolder(const std::string& path) override;
  std::optional<std::string> ReadSmallFile(const std::string& path) override;
  std::string Sha256(std::string_view bytes) override;
  std::uint64_t Milliseconds() override;

 private:
  HMODULE resources_;
  // Kept between reads, as the check reads thousands of files; a plain struct, so that it is
  // made with the one allocation function the program already has.
  struct ReadBuffer;
  std::unique_ptr<ReadBuffer> read_buffer_;
  // What a folder and a file below a protected folder get ("ID": inherited), nothing of their
  // own; "AI": inheritance on, so that giving the folder back passes the disk's entries on to
  // them. Made once, for a walk of thousands of entries.
  ProtectedFolderSecurity inheriting_folder_{
      L"O:BAD:AI(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;0x1200a9;;;BU)"};
  ProtectedFolderSecurity inheriting_file_{
      L"O:BAD:AI(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;0x1200a9;;;BU)"};
  // The whole file from where the handle stands; nothing when a read fails. With `same` (a view of
  // some bytes), a file of other bytes gives the digest of an empty one.
  std::optional<install::FileDigest> ReadAll(HANDLE file, std::string_view same = {});
};

}  // namespace win32
