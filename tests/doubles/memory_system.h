// An operating system in memory: drives, folders and files as maps, time on a virtual clock,
// and a stand-in for the extraction that reacts when the extraction script is opened.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "install/operating_system.h"
#include "tests/doubles/virtual_clock.h"

namespace doubles {

// What the stand-in extraction does once its script has been opened; nothing happens for a
// stage left empty. Files that another program holds, or that do not fit on the disk, are
// skipped, as the archive program skips them.
struct Extraction {
  Extraction() = default;
  Extraction(std::optional<std::uint64_t> folder, std::optional<std::uint64_t> probe)
      : folder_after_ms(folder), probe_after_ms(probe) {}

  std::optional<std::uint64_t> folder_after_ms;  // the folder appears with kExtractedFiles
  std::optional<std::uint64_t> probe_after_ms;   // then "zerarivur.exe" in it
  // The script's process ends with this status when its last stage is done (at once when no
  // stage happens), or at the moment given; never when it hangs.
  std::uint32_t status = 0;
  std::optional<std::uint64_t> ends_after_ms;
  bool hangs = false;
  bool held = true;  // the system hands the process over
};

// What the stand-in extraction writes into the extracted folder (paths below it) besides
// "zerarivur.exe"; tests' payloads list the same files.
extern const std::map<std::string, std::string> kExtractedFiles;
// The content of "zerarivur.exe".
inline constexpr char kProbeContent[] = "MZ probe";

class MemorySystem;

// The program file's resources: a payload of the files the stand-in extraction writes (names in
// GBK, as the archive program reads them), the archive program and each disk's launcher line.
std::map<std::string, std::string> ProgramResources();
// What a complete earlier installation left on drive D: its folders, the extracted files and
// install.bat.
void AddEarlierInstallation(MemorySystem& os);

class MemorySystem : public install::OperatingSystem {
 public:
  explicit MemorySystem(VirtualClock& clock);

  // The machine: "d:" adds drive D with its root folder.
  void AddDrive(const std::string& drive, bool read_only = false);
  std::map<std::string, std::string> resources;  // upper-case name -> bytes
  std::set<std::string> directories;             // "d:\", "d:\duzozudiv\", ...
  std::map<std::string, std::string> files;
  std::set<std::string> read_only_drives;
  std::set<std::string> undeletable;           // files in use
  std::map<std::string, std::string> held_by;  // files another program holds: path -> program
  // Junctions and symbolic links (reparse points), folders ending in '\'.
  std::set<std::string> links;
  std::map<std::string, std::uint64_t> capacity;  // "d:" -> bytes its files may hold
  std::uint64_t cluster = 4096;                   // as SpaceOn reports it
  bool space_unknown = false;                     // SpaceOn cannot say
  // The user moves the pointer this often, which ends any wait; 0: never.
  std::uint64_t input_every_ms = 0;
  // Folders as InspectFolder reports them; a folder not listed here is an ordinary one of the
  // Administrators on a volume with ACLs.
  std::map<std::string, install::FolderFacts> folder_facts;
  std::set<std::string> protected_folders;             // as ProtectFolder left them
  std::map<std::string, install::FolderOwner> owners;  // of entries; unlisted: Administrators
  // Files with more than one name (hard links): path -> names; unlisted: one.
  std::map<std::string, std::uint32_t> names;
  // Files the installer may not replace for a cause other than another program's hold (access
  // denied, say): path -> the system's text.
  std::map<std::string, std::string> replace_refused;
  // Files held shut now (HoldShut), as many times as held; nobody can write, move or delete them.
  std::multiset<std::string> held_shut;
  std::function<void()> after_protect;  // someone acting before the protection takes hold
  std::function<void()> before_mkdir;   // someone acting just before a folder is created
  std::function<void(const std::string&)> after_write;  // someone acting once a file is written
  bool protect_fails = false;
  std::string protect_entry_fails_at;                     // the entry whose security cannot be set
  std::function<void(const std::string&)> after_listing;  // someone acting once a folder is listed
  std::set<std::string> held_folders;                     // held open now
  bool restore_fails = false;
  // Puts another file in place of the one at the path, as someone else could.
  void Replace(const std::string& path, std::string bytes);
  Extraction extraction{1'500, 30'000};
  // The command interpreter reading any other script ends this long after it starts; never
  // when unset.
  std::optional<std::uint64_t> script_ends_after_ms = 0;
  std::map<std::string, std::string> started_in;  // script -> its working folder

  // Calls of Wait: what waiting costs.
  int waits = 0;
  // What happened, in order: "mkdir P", "write P" (a complete write), "save P", "open P",
  // "read P" (the whole file), "delete P", "protect P", "restore P", "probe P" (a directory
  // test of a drive root), "move P -> Q", "rmdir P", "end P" (a contained process ended by the
  // installer), and "resource N" / "release N".
  std::vector<std::string> log;
  int open_resources = 0;
  std::vector<std::string> Logged(const std::string& verb) const;

  // install::OperatingSystem
  std::unique_ptr<install::Resource> OpenResource(std::string_view name) override;
  install::FileIdentity WriteFile(const std::string& path, std::string_view bytes) override;
  install::FileIdentity SaveLines(const std::string& path,
                                  const std::vector<std::string>& lines) override;
  void MakeDirectory(const std::string& path) override;
  install::FolderFacts InspectFolder(const std::string& path) override;
  bool EntryExists(const std::string& path) override;
  std::vector<install::TreeEntry> ListTree(const std::string& folder) override;
  std::vector<install::TreeEntry> ListFolder(const std::string& folder, bool count_names) override;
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
  std::vector<std::string> ProgramsUsing(const std::vector<std::string>& paths) override;
  std::optional<install::DiskSpace> SpaceOn(const std::string& disk_root) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::optional<install::FileDigest> ReadDigest(const std::string& path) override;
  bool IsLink(const std::string& path) override { return links.contains(path); }
  std::string DecodeGbk(std::string_view gbk) override;
  void RemoveFile(const std::string& path,
                  const std::optional<install::FileIdentity>& written) override;
  void MoveEntry(const std::string& from, const std::string& to) override;
  void RemoveFolder(const std::string& path) override;
  std::optional<std::string> ReadSmallFile(const std::string& path) override;
  std::string Sha256(std::string_view bytes) override { return DigestOf(bytes); }
  std::uint64_t Milliseconds() override { return clock_.now(); }
  // The digest this system computes: not SHA-256, but as sensitive to every byte for a test.
  static std::string DigestOf(std::string_view bytes);
  // The entry cannot be moved (held by another program, say).
  std::set<std::string> unmovable;
  // The contained processes started and not ended yet.
  int contained_running = 0;

 private:
  bool Writable(const std::string& path) const;
  bool Fits(const std::string& path, std::size_t size) const;
  std::uint64_t Used(const std::string& drive) const;
  // Returns when the stand-in's process ends; nothing when it never does. What it does later
  // happens only while `alive` holds.
  std::optional<std::uint64_t> StartExtraction(const std::string& script,
                                               std::shared_ptr<bool> alive = nullptr);
  VirtualClock& clock_;
  std::map<std::string, install::FileIdentity> identities_;
  std::uint64_t next_index_ = 1;
};

}  // namespace doubles
