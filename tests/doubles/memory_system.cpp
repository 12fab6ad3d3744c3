/*
 * Simulates a Windows file system and process model in memory for tests. Folders are keys ending
 * in a backslash, files map full paths to bytes, and public sets such as links, held_by, held_shut
 * and read_only_drives let a test shape each case. Most operations append a "verb path" line to
 * log, which Logged filters by verb. Processes run on a VirtualClock: a started extraction script
 * schedules the archive's folder and files to appear at set times, and Wait advances the clock to
 * the next due event. Hooks such as after_write, before_mkdir, after_listing and after_protect let
 * a test act in the middle of an operation.
 */
#include "tests/doubles/memory_system.h"

#include <algorithm>

#include "base/failure.h"
#include "install/crc32.h"
#include "install/scripts.h"
#include "tests/doubles/code_page_936.h"
#include "tests/doubles/test_archive.h"

namespace doubles {

const std::map<std::string, std::string> kExtractedFiles = {
    {"澄岚汽车用品销售工作系统.exe", "MZ main program"},
    {"客户端\\配置.ini", "[server]\r\nport=8620\r\n"}};

namespace {

// One trailing backslash is dropped first, so a folder's parent is found like a file's. "d:\a\b\"
// gives "d:\a\", "d:\a.txt" gives "d:\", and a path with no backslash gives "".
std::string Parent(const std::string& path) {
  std::string trimmed = path;
  if (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
  std::size_t slash = trimmed.rfind('\\');
  return slash == std::string::npos ? "" : trimmed.substr(0, slash + 1);
}

// Lets "d:\a" and "d:\a\" reach the same key in directories; an empty path becomes "\".
std::string AsFolder(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

// Counts itself in open_resources and logs both its opening and its release, so a test can check
// that every resource was released and in what order. bytes_ views the string in the resources map
// and stays valid only while that entry is unchanged.
class MemoryResource : public install::Resource {
 public:
  MemoryResource(MemorySystem& os, std::string name, std::string_view bytes)
      : os_(os), name_(std::move(name)), bytes_(bytes) {
    ++os_.open_resources;
    os_.log.push_back("resource " + name_);
  }
  ~MemoryResource() override {
    --os_.open_resources;
    os_.log.push_back("release " + name_);
  }
  std::string_view Bytes() const override { return bytes_; }

 private:
  MemorySystem& os_;
  std::string name_;
  std::string_view bytes_;
};

// ExitStatus reports status only once the clock reaches end; with no end the process never
// finishes.
class MemoryProcess : public install::Process {
 public:
  MemoryProcess(VirtualClock& clock, std::optional<std::uint64_t> end, std::uint32_t status)
      : clock_(clock), end_(end), status_(status) {}
  std::optional<std::uint32_t> ExitStatus() override {
    if (end_ && clock_.now() >= *end_) return status_;
    return std::nullopt;
  }

 private:
  VirtualClock& clock_;
  std::optional<std::uint64_t> end_;
  std::uint32_t status_;
};

// A process started contained: destroyed while it runs, it ends, and the stand-in extraction
// does nothing more.
class ContainedProcess : public MemoryProcess {
 public:
  ContainedProcess(VirtualClock& clock, std::optional<std::uint64_t> end, std::uint32_t status,
                   std::shared_ptr<bool> alive, MemorySystem& os, std::string script)
      : MemoryProcess(clock, end, status), alive_(std::move(alive)), os_(os), script_(script) {
    ++os_.contained_running;
  }
  // The count falls on every destruction. Only a process destroyed before its end clears the
  // shared flag, which makes its pending extraction events do nothing, and logs "end".
  ~ContainedProcess() override {
    --os_.contained_running;
    if (ExitStatus()) return;
    *alive_ = false;
    os_.log.push_back("end " + script_);
  }

 private:
  std::shared_ptr<bool> alive_;
  MemorySystem& os_;
  std::string script_;
};

}  // namespace

MemorySystem::MemorySystem(VirtualClock& clock) : clock_(clock) {}

// drive is the two-character form such as "d:"; the root is stored as "d:\", and read-only drives
// are matched against a path's first two characters in Writable.
void MemorySystem::AddDrive(const std::string& drive, bool read_only) {
  directories.insert(drive + "\\");
  if (read_only) read_only_drives.insert(drive);
}

// rfind at position 0 is a prefix test, and the verb plus its space are cut off. With the entry
// "move a -> b", Logged("move") gives "a -> b".
std::vector<std::string> MemorySystem::Logged(const std::string& verb) const {
  std::vector<std::string> paths;
  for (const std::string& entry : log)
    if (entry.rfind(verb + " ", 0) == 0) paths.push_back(entry.substr(verb.size() + 1));
  return paths;
}

// Only ASCII letters are uppercased, so lookups ignore their case and the keys in resources must
// be uppercase: "7zexe" finds "7ZEXE". A missing name throws.
std::unique_ptr<install::Resource> MemorySystem::OpenResource(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  auto found = resources.find(upper);
  if (found == resources.end()) throw base::Failure("找不到资源 \"" + std::string(name) + "\"");
  return std::make_unique<MemoryResource>(*this, upper, found->second);
}

// The parent folder must exist, and the first two characters must not name a read-only drive.
bool MemorySystem::Writable(const std::string& path) const {
  return directories.contains(Parent(path)) && !read_only_drives.contains(path.substr(0, 2));
}

std::uint64_t MemorySystem::Used(const std::string& drive) const {
  std::uint64_t used = 0;
  for (const auto& [path, bytes] : files)
    if (path.starts_with(drive)) used += bytes.size();
  return used;
}

// A drive with no capacity entry never fills. The old size of the file being replaced is left out:
// with a capacity of 100 and 90 used, 30 of it by this path, writing 40 bytes there gives 60 + 40
// = 100, which fits.
bool MemorySystem::Fits(const std::string& path, std::size_t size) const {
  auto limit = capacity.find(path.substr(0, 2));
  if (limit == capacity.end()) return true;
  auto replaced = files.find(path);
  const std::uint64_t used =
      Used(limit->first) - (replaced == files.end() ? 0 : replaced->second.size());
  return used + size <= limit->second;
}

// A write that does not fit fails part-way: like the real one, it takes the truncated file
// away before it reports.
install::FileIdentity MemorySystem::WriteFile(const std::string& path, std::string_view bytes) {
  // The write is refused when the parent is missing, the drive is read-only, the path is a folder,
  // or the file is held shut.
  if (!Writable(path) || directories.contains(AsFolder(path)) || held_shut.contains(path))
    throw base::Failure("无法创建文件 \"" + path + "\"：拒绝访问。");
  // Erasing first means any old contents are lost too, and no "write" is logged.
  if (!Fits(path, bytes.size())) {
    files.erase(path);
    throw base::Failure("无法写入文件 \"" + path + "\"：磁盘空间不足。");
  }
  log.push_back("write " + path);
  Replace(path, std::string(bytes));
  // The identity is read before after_write runs, so the caller gets the identity of its own write
  // even if the hook writes again.
  const install::FileIdentity written = identities_.at(path);
  if (after_write) after_write(path);
  return written;
}

install::FileIdentity MemorySystem::SaveLines(const std::string& path,
                                              const std::vector<std::string>& lines) {
  // WriteFile's "write" entry is pushed at this index before any hook can add more, so relabelling
  // it to "save" is correct. If WriteFile throws, the log is left as it is.
  const std::size_t entry = log.size();
  const install::FileIdentity written = WriteFile(path, install::ScriptBytes(lines));
  log[entry] = "save " + path;
  return written;
}

void MemorySystem::Replace(const std::string& path, std::string bytes) {
  files[path] = std::move(bytes);
  links.erase(path);
  // Each write gets a fresh identity, so RemoveFile can tell a file written again since from the
  // one it was given.
  identities_[path] = {1, next_index_++};
}

// "mkdir" is logged even when nothing is made. A missing parent, a read-only drive or an existing
// folder is silently ignored, and only a newly made folder is marked protected.
void MemorySystem::MakeDirectory(const std::string& path) {
  if (before_mkdir) before_mkdir();
  log.push_back("mkdir " + path);
  if (Writable(path) && directories.insert(AsFolder(path)).second)
    protected_folders.insert(AsFolder(path));
}

// A test's entry in folder_facts wins. Otherwise only exists and owner are set: Administrators
// when the folder exists, unknown when it does not.
install::FolderFacts MemorySystem::InspectFolder(const std::string& path) {
  auto found = folder_facts.find(AsFolder(path));
  if (found != folder_facts.end()) return found->second;
  install::FolderFacts facts;
  facts.exists = directories.contains(AsFolder(path));
  facts.owner =
      facts.exists ? install::FolderOwner::kAdministrators : install::FolderOwner::kUnknown;
  return facts;
}

bool MemorySystem::EntryExists(const std::string& path) {
  return files.contains(path) || links.contains(path) || directories.contains(AsFolder(path));
}

// Links are listed and not walked into; what lies below one is not below the folder.
std::vector<install::TreeEntry> MemorySystem::ListTree(const std::string& folder) {
  log.push_back("walk " + folder);
  std::vector<install::TreeEntry> entries;
  // This is a prefix test on folder as given, excluding the folder itself and anything strictly
  // under a link; the link itself is still listed.
  auto below = [&](const std::string& path) {
    if (path == folder || !path.starts_with(folder)) return false;
    for (const std::string& link : links)
      if (path != link && path.starts_with(AsFolder(link))) return false;
    return true;
  };
  for (const std::string& path : directories)
    if (below(path)) entries.push_back({path, true, links.contains(path)});
  for (const auto& [path, bytes] : files)
    if (below(path)) entries.push_back({path, false, links.contains(path)});
  // A link with no folder or file behind it is listed on its own, and counts as a folder when it
  // ends in a backslash.
  for (const std::string& link : links)
    if (below(link) && !directories.contains(link) && !files.contains(link))
      entries.push_back({link, link.ends_with('\\'), true});
  return entries;
}

// Only direct children are kept. For "d:\a\", the entries "d:\a\x.txt" and "d:\a\b\" stay, and
// "d:\a\b\c.txt" is dropped because a backslash follows that is not the last character.
std::vector<install::TreeEntry> MemorySystem::ListFolder(const std::string& folder,
                                                         bool count_names) {
  std::vector<install::TreeEntry> entries;
  for (install::TreeEntry& entry : ListTree(folder)) {
    const std::size_t slash = entry.path.find('\\', folder.size());
    if (slash != std::string::npos && slash + 1 != entry.path.size()) continue;
    if (auto found = names.find(entry.path); count_names && found != names.end())
      entry.names = found->second;
    entries.push_back(std::move(entry));
  }
  // The hook runs after the listing is complete, so any change it makes is not in the returned
  // entries.
  if (after_listing) after_listing(folder);
  return entries;
}

// The entry becomes the Administrators', checked through the handle it is set through.
void MemorySystem::ProtectEntry(const install::TreeEntry& entry) {
  // The entry is refused when it is the chosen failing path, a link, or an entry with recorded
  // names.
  if (entry.path == protect_entry_fails_at || links.contains(entry.path) ||
      names.contains(entry.path))
    throw base::Failure("无法设置 \"" + entry.path + "\" 的权限：拒绝访问。");
  log.push_back("protect-entry " + entry.path);
  owners.erase(entry.path);
}

// A stored refusal message is thrown as is. Otherwise any held_by entry makes this false, even one
// with an empty program name, which ProgramsUsing leaves out.
bool MemorySystem::CanReplace(const std::string& path) {
  if (auto refused = replace_refused.find(path); refused != replace_refused.end())
    throw base::Failure(refused->second);
  return !held_by.contains(path);
}

namespace {

// While it lives, the path is in held_folders, and RestoreFolderSecurity checks that set. The key
// is the path exactly as given, without AsFolder.
class MemoryHold : public install::FolderHold {
 public:
  MemoryHold(std::set<std::string>& held, std::string path) : held_(held), path_(path) {
    held_.insert(path_);
  }
  ~MemoryHold() override { held_.erase(path_); }

 private:
  std::set<std::string>& held_;
  std::string path_;
};

}  // namespace

namespace {

// While it lives, WriteFile and MoveEntry refuse the path and RemoveFile skips it. Its end is
// logged as "hold-end".
class MemoryFileHold : public install::FileHold {
 public:
  MemoryFileHold(MemorySystem& os, std::string path) : os_(os), path_(std::move(path)) {
    os_.held_shut.insert(path_);
  }
  ~MemoryFileHold() override {
    os_.held_shut.erase(os_.held_shut.find(path_));
    os_.log.push_back("hold-end " + path_);
  }

 private:
  MemorySystem& os_;
  std::string path_;
};

}  // namespace

// A link throws and a missing file gives no hold (nullptr). A default string_view has null data,
// so passing one selects the size-and-CRC-32 check against expected. Any mismatch throws.
std::unique_ptr<install::FileHold> MemorySystem::HoldShut(const std::string& path,
                                                          std::string_view bytes,
                                                          const install::FileDigest& expected) {
  const auto file = files.find(path);
  if (links.contains(path)) throw base::Failure("无法打开文件 \"" + path + "\"：拒绝访问。");
  if (file == files.end()) return nullptr;
  const bool right = bytes.data() ? file->second == bytes
                                  : file->second.size() == expected.size &&
                                        install::Crc32(file->second) == expected.crc32;
  if (!right) throw base::Failure("文件 \"" + path + "\" 被改动了");
  log.push_back("hold-shut " + path);
  return std::make_unique<MemoryFileHold>(*this, path);
}

// A missing folder gives nullptr rather than throwing.
std::unique_ptr<install::FolderHold> MemorySystem::HoldFolder(const std::string& path) {
  if (!directories.contains(AsFolder(path))) return nullptr;
  log.push_back("hold " + path);
  return std::make_unique<MemoryHold>(held_folders, path);
}

// A reparse point is refused whether it comes from folder_facts or from the default facts. Erasing
// the test's facts makes later InspectFolder calls report the default Administrators owner.
void MemorySystem::ProtectFolder(const std::string& path) {
  if (protect_fails || !directories.contains(AsFolder(path)) || InspectFolder(path).reparse_point)
    throw base::Failure("无法设置文件夹 \"" + path + "\" 的权限：拒绝访问。");
  log.push_back("protect " + path);
  protected_folders.insert(AsFolder(path));
  folder_facts.erase(AsFolder(path));  // now the Administrators'
  if (after_protect) after_protect();
}

void MemorySystem::RestoreFolderSecurity(const std::string& path) {
  // A restore with no matching hold is only logged, and the restore goes on.
  if (!held_folders.contains(path)) log.push_back("restore without hold " + path);
  if (restore_fails) throw base::Failure("无法恢复文件夹 \"" + path + "\" 的权限");
  log.push_back("restore " + path);
  protected_folders.erase(AsFolder(path));
}

bool MemorySystem::DirectoryExists(const std::string& path) {
  // Only three-character paths such as "e:\" are logged, so a test can see which drive roots were
  // probed.
  if (path.size() == 3) log.push_back("probe " + path);
  return directories.contains(AsFolder(path));
}

bool MemorySystem::FileExists(const std::string& path) { return files.contains(path); }

// Only the extraction script starts an extraction, and no process comes back, so there is nothing
// to wait on.
void MemorySystem::OpenHidden(const std::string& path, const std::string& working_folder) {
  log.push_back("open " + path);
  started_in[path] = working_folder;
  if (path.ends_with("\\un7zip_duzozudiv.bat")) StartExtraction(path);
}

std::unique_ptr<install::Process> MemorySystem::StartHidden(const std::string& path,
                                                            const std::string& working_folder) {
  log.push_back("open " + path);
  started_in[path] = working_folder;
  if (!path.ends_with("\\un7zip_duzozudiv.bat")) {
    std::optional<std::uint64_t> end;
    // With no script_ends_after_ms the process never ends. The empty event makes a Wait on it stop
    // at its end.
    if (script_ends_after_ms) clock_.At(*(end = clock_.now() + *script_ends_after_ms), [] {});
    return std::make_unique<MemoryProcess>(clock_, end, 0);
  }
  const std::optional<std::uint64_t> end = StartExtraction(path);
  // extraction.held false gives no process, although the extraction has already been started.
  if (!extraction.held) return nullptr;
  return std::make_unique<MemoryProcess>(clock_, end, extraction.status);
}

std::unique_ptr<install::Process> MemorySystem::StartContained(const std::string& script,
                                                               const std::string& working_folder) {
  log.push_back("open " + script);
  started_in[script] = working_folder;
  // The flag is shared between the scheduled extraction events and the ContainedProcess, whose
  // early destruction cancels the rest. Here any script name starts an extraction.
  auto alive = std::make_shared<bool>(true);
  const std::optional<std::uint64_t> end = StartExtraction(script, alive);
  if (!extraction.held) return nullptr;
  return std::make_unique<ContainedProcess>(clock_, end, extraction.status, alive, *this, script);
}

// Only files move, and only to a free, writable path on the same drive. An unmovable, held-shut or
// missing source throws. The identity and any owners record go with the bytes; extracting the node
// keeps the owner value.
void MemorySystem::MoveEntry(const std::string& from, const std::string& to) {
  if (!files.contains(from) || unmovable.contains(from) || held_shut.contains(from) ||
      EntryExists(to) || !Writable(to) || from.substr(0, 2) != to.substr(0, 2))
    throw base::Failure("无法把 \"" + from + "\" 移到 \"" + to + "\"：拒绝访问。");
  log.push_back("move " + from + " -> " + to);
  files[to] = std::move(files.at(from));
  files.erase(from);
  identities_[to] = identities_[from];
  identities_.erase(from);
  if (auto owner = owners.extract(from)) {
    owner.key() = to;
    owners.insert(std::move(owner));
  }
}

// Removal does nothing, without an error, when the folder is missing, is a link, or still has any
// folder or file below it. Its protection mark goes with it.
void MemorySystem::RemoveFolder(const std::string& path) {
  const std::string folder = AsFolder(path);
  if (!directories.contains(folder) || links.contains(folder)) return;
  for (const std::string& directory : directories)
    if (directory != folder && directory.starts_with(folder)) return;
  for (const auto& [file, bytes] : files)
    if (file.starts_with(folder)) return;
  log.push_back("rmdir " + folder);
  directories.erase(folder);
  protected_folders.erase(folder);
}

// Missing files and links give nullopt; no size limit is applied.
std::optional<std::string> MemorySystem::ReadSmallFile(const std::string& path) {
  if (!FileSize(path)) return std::nullopt;
  return files.at(path);
}

// The digest has the form "crc32:<decimal CRC-32>:<byte count>", so five bytes end in ":5".
std::string MemorySystem::DigestOf(std::string_view bytes) {
  return "crc32:" + std::to_string(install::Crc32(bytes)) + ":" + std::to_string(bytes.size());
}

// The watch carries no state; changes reach a waiter only as clock events, which Wait stops for.
std::unique_ptr<install::FolderWatch> MemorySystem::WatchFolder(const std::string&) {
  return std::make_unique<install::FolderWatch>();
}

// Anything due on the clock may be a change under the folder or the process's end.
void MemorySystem::Wait(std::uint32_t milliseconds, install::Process* process,
                        install::FolderWatch* watch) {
  ++waits;
  std::uint64_t end = clock_.now() + milliseconds;
  const std::optional<std::uint64_t> due = clock_.NextDue();
  // Waiting on a process or a watch stops at an earlier due event, and never before now. With now
  // 1000, 500 ms and an event due at 1200, the clock moves 200; with an event overdue at 900, it
  // moves 0. A plain sleep always takes its full time.
  if ((process || watch) && due && *due < end) end = std::max(*due, clock_.now());
  // This also stops at the next multiple of input_every_ms: with now 250 and 100, the wait ends by
  // 300.
  if (input_every_ms) end = std::min(end, (clock_.now() / input_every_ms + 1) * input_every_ms);
  clock_.Advance(end - clock_.now());
}

std::vector<std::string> MemorySystem::ProgramsUsing(const std::vector<std::string>& paths) {
  // The set removes duplicates and sorts the names; empty names are skipped.
  std::set<std::string> programs;
  for (const std::string& path : paths)
    if (auto held = held_by.find(path); held != held_by.end() && !held->second.empty())
      programs.insert(held->second);
  return {programs.begin(), programs.end()};
}

std::optional<install::DiskSpace> MemorySystem::SpaceOn(const std::string& disk_root) {
  if (space_unknown) return std::nullopt;
  const std::string drive = disk_root.substr(0, 2);
  auto limit = capacity.find(drive);
  // A drive with no capacity entry reports 2^40 bytes free. Otherwise free space is capacity minus
  // Used, held at 0 rather than wrapping below it.
  if (limit == capacity.end()) return install::DiskSpace{std::uint64_t{1} << 40, cluster};
  const std::uint64_t used = Used(drive);
  return install::DiskSpace{limit->second > used ? limit->second - used : 0, cluster};
}

std::optional<std::uint64_t> MemorySystem::FileSize(const std::string& path) {
  auto found = files.find(path);
  if (found == files.end() || links.contains(path)) return std::nullopt;
  return found->second.size();
}

std::optional<install::FileDigest> MemorySystem::ReadDigest(const std::string& path) {
  // A file held by another program cannot be read, and only a successful read is logged.
  if (!FileSize(path) || held_by.contains(path)) return std::nullopt;
  log.push_back("read " + path);
  const std::string& bytes = files.at(path);
  return install::FileDigest{bytes.size(), install::Crc32(bytes)};
}

std::string MemorySystem::DecodeGbk(std::string_view gbk) { return FromGbk(gbk); }

void MemorySystem::RemoveFile(const std::string& path,
                              const std::optional<install::FileIdentity>& written) {
  // Undeletable files, links and held-shut files are left in place without an error.
  if (undeletable.contains(path) || links.contains(path) || held_shut.contains(path)) return;
  const auto identity = identities_.find(path);
  // With written {1,7}, a later write makes the identity {1,8} and the file stays.
  if (written && (identity == identities_.end() || identity->second != *written)) return;
  log.push_back("delete " + path);
  files.erase(path);
}

// The script's last line names the output folder after "-o"; the archive's top folder appears
// there, and later the setup probe inside it.
std::optional<std::uint64_t> MemorySystem::StartExtraction(const std::string& script,
                                                           std::shared_ptr<bool> alive) {
  // OpenHidden and StartHidden pass no flag, so theirs is never cleared and their extraction
  // always completes.
  if (!alive) alive = std::make_shared<bool>(true);
  const std::uint64_t now = clock_.now();
  // By default the process ends at once; ends_after_ms delays the end, and hangs means it never
  // ends.
  std::optional<std::uint64_t> end = now;
  if (extraction.ends_after_ms) end = now + *extraction.ends_after_ms;
  if (extraction.hangs) end.reset();
  // at() throws std::out_of_range when the script was never written.
  const std::string& text = files.at(script);
  std::size_t output = text.rfind("-o");
  if (output == std::string::npos) return end;
  // The target runs from just after the last "-o" up to the next CRLF, or to the end of the text.
  // With "-od:\duzozudiv\" the files land under "d:\duzozudiv\duzozudiv\".
  const std::string target = text.substr(output + 2, text.find("\r\n", output) - output - 2);
  const std::string extracted = target + "duzozudiv\\";
  auto extract = [this, alive](const std::string& path, const std::string& bytes) {
    if (!*alive) return;
    directories.insert(Parent(path));
    // Each file is extracted into a parent folder created first. A file held by another program or
    // one that does not fit is skipped without an error.
    if (!held_by.contains(path) && Fits(path, bytes.size())) files[path] = bytes;
  };
  if (extraction.folder_after_ms) {
    clock_.At(now + *extraction.folder_after_ms, [this, extracted, extract, alive] {
      if (!*alive) return;
      directories.insert(extracted);
      for (const auto& [path, bytes] : kExtractedFiles) extract(extracted + path, bytes);
    });
    // With no ends_after_ms and no hang, the process ends when the folder appears. A probe time,
    // if set, moves the end again: with the folder at 100 and the probe at 300, the process ends
    // at now+300.
    if (!extraction.ends_after_ms && end) end = now + *extraction.folder_after_ms;
  }
  // The probe only appears when the folder is also scheduled.
  if (extraction.folder_after_ms && extraction.probe_after_ms) {
    clock_.At(now + *extraction.probe_after_ms,
              [extracted, extract] { extract(extracted + "zerarivur.exe", kProbeContent); });
    if (!extraction.ends_after_ms && end) end = now + *extraction.probe_after_ms;
  }
  if (end) clock_.At(*end, [] {});  // a wait on the process ends then
  return end;
}

std::map<std::string, std::string> ProgramResources() {
  // Archive names use forward slashes and are GBK-encoded. The top folder and the subfolder are
  // listed as empty entries before the files.
  std::vector<ArchiveEntry> entries = {{"duzozudiv/", ""}, {ToGbk("duzozudiv/客户端/"), ""}};
  for (const auto& [path, bytes] : kExtractedFiles) {
    std::string name = "duzozudiv/" + path;
    std::replace(name.begin(), name.end(), '\\', '/');
    entries.push_back({ToGbk(name), bytes});
  }
  entries.push_back({"duzozudiv/zerarivur.exe", kProbeContent});
  std::map<std::string, std::string> resources = {
      {"DUZOZUDIV", StoredArchive(entries)}, {"7Z", "MZ library"}, {"7ZEXE", "MZ program"}};
  // The DUZOZUDIVSHA256 value is DigestOf of the archive, the same CRC-32 form that DigestOf gives
  // everywhere.
  resources["DUZOZUDIVSHA256"] = MemorySystem::DigestOf(resources.at("DUZOZUDIV"));
  // Adding 32 lowercases the ASCII letter, so "CINSTALL" holds "start
  // c:\duzozudiv\duzozudiv\app.exe".
  for (char letter : std::string("CDEFG"))
    resources[std::string(1, letter) + "INSTALL"] =
        std::string("start ") + static_cast<char>(letter + 32) + ":\\duzozudiv\\duzozudiv\\app.exe";
  return resources;
}

// Lays out what an extraction into "d:\duzozudiv\" leaves behind, plus install.bat. The fields are
// written directly, so nothing is logged, Writable is not checked, no folder is marked protected,
// and the drive root is not added.
void AddEarlierInstallation(MemorySystem& os) {
  const std::string target = "d:\\duzozudiv\\", extracted = target + "duzozudiv\\";
  for (const std::string& folder : {target, extracted, extracted + "客户端\\"})
    os.directories.insert(folder);
  for (const auto& [path, bytes] : kExtractedFiles) os.files[extracted + path] = bytes;
  os.files[extracted + "zerarivur.exe"] = kProbeContent;
  os.files[target + "install.bat"] = "start";
}

}  // namespace doubles
