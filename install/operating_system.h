// The operating-system operations the install sequence uses. Failures are raised as
// base::Failure, whose text (UTF-8, Chinese) is what the user is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/folder_safety.h"
#include "install/tree_safety.h"

namespace install {

// Which file a path named when it was written: a file put in its place later differs.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A raw-data resource of the program file, held open until destroyed.
class Resource {
 public:
  virtual ~Resource() = default;
  // The resource's whole content, valid while the resource is open.
  virtual std::string_view Bytes() const = 0;
};

// What a file holds, as read in one go.
struct FileDigest {
  std::uint64_t size = 0;
  std::uint32_t crc32 = 0;
};

// A program the installer started and keeps hold of until destroyed. One started contained
// (StartContained) is ended, with every program it started, when destroyed, which returns
// only once they have all ended.
class Process {
 public:
  virtual ~Process() = default;
  // The exit status once the program has ended; nothing while it runs.
  virtual std::optional<std::uint32_t> ExitStatus() = 0;
};

// Notice of changes below a folder (names added, removed or renamed, sizes changed), held
// until destroyed.
class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
};

// A folder held open so that it cannot be renamed away and replaced; let go when destroyed.
class FolderHold {
 public:
  virtual ~FolderHold() = default;
};

// A file held open for reading, sharing only reading: nobody can write, rename or delete it,
// whatever the disk's security, until destroyed.
class FileHold {
 public:
  virtual ~FileHold() = default;
};

// The room on a disk.
struct DiskSpace {
  std::uint64_t free = 0;     // bytes this user may still write
  std::uint64_t cluster = 0;  // the unit in which files take room
};

class OperatingSystem {
 public:
  virtual ~OperatingSystem() = default;

  // Finds the resource by name, without regard to letter case; throws if there is none.
  virtual std::unique_ptr<Resource> OpenResource(std::string_view name) = 0;
  // Deletes an existing file at the path, creates a new one and writes all bytes, so that
  // nothing of a file that was there (owner, ACL, hard link) carries over; throws, naming the
  // path, if the file cannot be replaced, created or written. A write that fails part-way
  // removes the file first.
  virtual FileIdentity WriteFile(const std::string& path, std::string_view bytes) = 0;
  // Writes the lines as a script, as WriteFile does: each line ended by CR LF, no byte-order
  // mark.
  virtual FileIdentity SaveLines(const std::string& path,
                                 const std::vector<std::string>& lines) = 0;
  // Creates one folder level, protected as ProtectFolder leaves it; whether that worked is
  // found out by DirectoryExists.
  virtual void MakeDirectory(const std::string& path) = 0;
  // What the folder is, seen without following a reparse point.
  virtual FolderFacts InspectFolder(const std::string& path) = 0;
  // Everything below the folder (its path ending in '\'), walked without following links (names
  // not counted); throws when a folder cannot be listed.
  virtual std::vector<TreeEntry> ListTree(const std::string& folder) = 0;
  // The entries of the folder itself (its path ending in '\'), not followed through links, with
  // `count_names` each file's names counted; throws when the folder cannot be listed.
  virtual std::vector<TreeEntry> ListFolder(const std::string& folder, bool count_names) = 0;
  // True for any entry at the path, a link or a folder included.
  virtual bool EntryExists(const std::string& path) = 0;
  // Makes the folder the administrators': owner Administrators, and a protected DACL giving
  // SYSTEM and Administrators full control and Users read and execute, inherited by everything
  // below. Throws for a reparse point or when the security cannot be set.
  virtual void ProtectFolder(const std::string& path) = 0;
  // Makes an entry below a protected folder the administrators', as the folder is: owner
  // Administrators, and the folder's entries as inherited ones in place of its own (its
  // protection removed). Set through the entry itself, never what a link leads to; throws, naming
  // the entry, for a link, a file with more than one name, or when the security cannot be set.
  virtual void ProtectEntry(const TreeEntry& entry) = 0;
  // Holds the folder itself (not what a reparse point there leads to) open without letting it
  // be deleted or renamed; nothing when it cannot be opened.
  virtual std::unique_ptr<FolderHold> HoldFolder(const std::string& path) = 0;
  // Gives the folder back the security it inherits from its parent: explicit entries removed,
  // inheritance enabled, and so passed on below. Throws when that fails.
  virtual void RestoreFolderSecurity(const std::string& path) = 0;
  // True only for an existing directory (a missing drive or one without a medium: false).
  virtual bool DirectoryExists(const std::string& path) = 0;
  // True only for an existing entry that is not a directory.
  virtual bool FileExists(const std::string& path) = 0;
  // Opens the file with the shell's default action in a hidden window, without parameters, in
  // the working folder given (never the installer's own, which may be any download folder), and
  // returns at once; the outcome is not reported.
  virtual void OpenHidden(const std::string& path, const std::string& working_folder) = 0;
  // Opens the file as OpenHidden does, but keeps the process started; nothing when the system
  // does not hand one over. Throws when the system says it could not start anything.
  virtual std::unique_ptr<Process> StartHidden(const std::string& path,
                                               const std::string& working_folder) = 0;
  // Runs the script hidden in the command interpreter, in the working folder, with every program
  // it starts held together: the exit status comes once they have all ended, and destroying the
  // process ends them all and returns once they have. Nothing when the system does not hand one
  // over; throws when nothing could be started.
  virtual std::unique_ptr<Process> StartContained(const std::string& script,
                                                  const std::string& working_folder) = 0;
  // Watches the folder and everything below it; nothing when the system cannot.
  virtual std::unique_ptr<FolderWatch> WatchFolder(const std::string& path) = 0;
  // Returns after `milliseconds`, or earlier when the window has input or messages waiting,
  // when the process (if any) ends, or when something changes under the watched folder (if
  // any). A process that has already ended does not end a wait.
  virtual void Wait(std::uint32_t milliseconds, Process* process, FolderWatch* watch) = 0;
  // Whether the existing file could be replaced now: opened for writing and deletion while
  // sharing nothing, and closed at once. False only when another program holds it open (a
  // running program, say); true for a missing file. Throws, naming the file and the cause, when
  // anything else keeps it from being replaced (a folder where the file belongs, access denied).
  virtual bool CanReplace(const std::string& path) = 0;
  // Holds the file itself (never what a link leads to) as FileHold does, and checks through the
  // hold that it has exactly `bytes`, or, where the caller has no bytes (a view of none), the
  // size and CRC-32 of `digest`. Nothing when the file is not there (taken away, say); throws,
  // naming the file, when it cannot be held or differs.
  virtual std::unique_ptr<FileHold> HoldShut(const std::string& path, std::string_view bytes,
                                             const FileDigest& digest) = 0;
  // The programs that hold any of the files open, by the names the system gives them; empty
  // when it cannot say.
  virtual std::vector<std::string> ProgramsUsing(const std::vector<std::string>& paths) = 0;
  // The room on the disk of the root ("d:\"); nothing when the system cannot say.
  virtual std::optional<DiskSpace> SpaceOn(const std::string& disk_root) = 0;
  // The file's size; nothing for a missing entry, a directory or a link (junction, symbolic
  // link), which the extraction never creates.
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) = 0;
  // Reads the whole file once, without following a link in its last step; nothing if it
  // cannot be opened or read (a directory, or held by another program, say).
  virtual std::optional<FileDigest> ReadDigest(const std::string& path) = 0;
  // True for a junction or symbolic link, to a folder or a file.
  virtual bool IsLink(const std::string& path) = 0;
  // Converts text in code page 936 (GBK), in which the archive program reads the payload's
  // entry names, to UTF-8; throws if the bytes are not valid there.
  virtual std::string DecodeGbk(std::string_view gbk) = 0;
  // Deletes the file, never through a reparse point, and with an identity only while the path
  // still names the file written with it; anything else is left alone, and a failure is
  // ignored.
  virtual void RemoveFile(const std::string& path, const std::optional<FileIdentity>& written) = 0;
  // Renames the entry (a file, never what a link leads to) to a path on the same disk where
  // nothing is, so that it keeps its bytes, attributes, times and security; throws, naming both
  // paths, when it cannot.
  virtual void MoveEntry(const std::string& from, const std::string& to) = 0;
  // Removes the folder when it is empty and no link; anything else is left alone, and a failure
  // is ignored.
  virtual void RemoveFolder(const std::string& path) = 0;
  // The whole content of a small file the installer wrote, not followed through a link; nothing
  // when it is missing or cannot be read.
  virtual std::optional<std::string> ReadSmallFile(const std::string& path) = 0;
  // The SHA-256 digest of the bytes, as 64 lower-case hexadecimal digits.
  virtual std::string Sha256(std::string_view bytes) = 0;
  // A monotonic clock in milliseconds, for bounding waits.
  virtual std::uint64_t Milliseconds() = 0;
};

}  // namespace install
