#include "win32/system/win32_system.h"

#include <restartmanager.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "base/failure.h"
#include "install/crc32.h"
#include "install/scripts.h"
#include "win32/system/digest.h"
#include "win32/system/entries.h"
#include "win32/system/fail.h"
#include "win32/system/handle.h"
#include "win32/system/processes.h"
#include "win32/system/protected_folder_security.h"
#include "win32/system/raw_resource.h"
#include "win32/system/system_error.h"
#include "win32/system/text.h"

namespace win32 {
namespace {

// One WriteFile call takes at most this much; larger contents go in several. Measured with the
// 37.9 MB payload under Wine: a single write from the mapped image ran at a third of a plain
// file copy's speed, pieces of a mebibyte faster than the copy.
constexpr std::size_t kLargestWrite = std::size_t{1} << 20;

// A resource stays mapped with its module, so there is nothing to give back.
class MappedResource : public install::Resource {
 public:
  explicit MappedResource(std::string_view bytes) : bytes_(bytes) {}
  std::string_view Bytes() const override { return bytes_; }

 private:
  std::string_view bytes_;
};

// Reads go in pieces this large, into one buffer kept for all files.
constexpr DWORD kReadPiece = 256 * 1024;

// The file being written, removed again unless the write completes: a full disk must not leave
// a truncated copy of the payload behind.
class PartialFile {
 public:
  PartialFile(FileHandle& file, const std::wstring& name) : file_(file), name_(name) {}
  ~PartialFile() {
    if (complete_) return;
    file_.reset();  // an open file cannot be deleted
    DeleteFileW(name_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  void Complete() { complete_ = true; }

 private:
  FileHandle& file_;
  const std::wstring& name_;
  bool complete_ = false;
};

// Which file an open handle refers to; zero when the system cannot say.
install::FileIdentity IdentityOf(HANDLE file, BY_HANDLE_FILE_INFORMATION& information) {
  if (!GetFileInformationByHandle(file, &information)) return {};
  return {information.dwVolumeSerialNumber,
          (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

}  // namespace

struct Win32System::ReadBuffer {
  char bytes[kReadPiece];
};

Win32System::Win32System(HMODULE resources) : resources_(resources) {}

Win32System::~Win32System() = default;

std::unique_ptr<install::Resource> Win32System::OpenResource(std::string_view name) {
  std::optional<std::string_view> bytes = FindRawResource(resources_, name);
  if (!bytes) Fail(AboutPath("找不到资源 ", name));
  return std::make_unique<MappedResource>(*bytes);
}

install::FileIdentity Win32System::WriteFile(const std::string& path, std::string_view bytes) {
  const std::wstring name = Wide(path);
  // Overwriting would keep the old file's owner and ACL, and write through a hard link into
  // whatever file it shares: the old entry goes, and the new file is created where it was.
  if (!DeleteFileW(name.c_str())) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
      ThrowSystemError("无法创建文件 ", path, "", code);
  }
  FileHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) ThrowSystemError("无法创建文件 ", path, "", GetLastError());
  PartialFile partial(file, name);
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto piece = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
    if (!::WriteFile(file.get(), bytes.data(), piece, &written, nullptr))
      ThrowSystemError("无法写入文件 ", path, "", GetLastError());
    // A write that succeeds without taking anything would never finish.
    if (written == 0) ThrowSystemError("无法写入文件 ", path, "", ERROR_WRITE_FAULT);
    bytes.remove_prefix(written);
  }
  BY_HANDLE_FILE_INFORMATION information;
  const install::FileIdentity identity = IdentityOf(file.get(), information);
  // Closing can be where a deferred write fails.
  if (!CloseHandle(file.release())) ThrowSystemError("无法写入文件 ", path, "", GetLastError());
  partial.Complete();
  return identity;
}

install::FileIdentity Win32System::SaveLines(const std::string& path,
                                             const std::vector<std::string>& lines) {
  return Win32System::WriteFile(path, install::ScriptBytes(lines));
}

void Win32System::MakeDirectory(const std::string& path) {
  const ProtectedFolderSecurity security;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, security.descriptor(), FALSE};
  // The caller checks the outcome with DirectoryExists: the folder may already be there.
  CreateDirectoryW(Wide(path).c_str(), &attributes);
}

bool Win32System::EntryExists(const std::string& path) {
  // Attributes are those of a link itself, so a dangling one counts too.
  return PathAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// How many names the file has; a link is not asked, its names are its own.
std::uint32_t NamesOf(const std::string& path) {
  // Attributes alone may be read whatever other programs share.
  const FileHandle file = OpenEntry(path, FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  // The standard facts alone: asking for all of them also asks the volume, which under Wine costs
  // more than opening the file.
  FILE_STANDARD_INFO information;
  if (!file ||
      !GetFileInformationByHandleEx(file.get(), FileStandardInfo, &information, sizeof information))
    ThrowSystemError("无法检查文件 ", path, "", GetLastError());
  return information.NumberOfLinks;
}

// The entries of one folder, appended to `entries`; with `count_names`, each file's names are
// counted.
void ListOneFolder(const std::string& folder, bool count_names,
                   std::vector<install::TreeEntry>& entries) {
  WIN32_FIND_DATAW found;
  const FindHandle search(FindFirstFileW(Wide(folder + "*").c_str(), &found));
  if (!search) ThrowSystemError("无法查看文件夹 ", folder, "", GetLastError());
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    std::string path = folder + Utf8(name);
    // Asked by name too: a system that lists a link as what it leads to (Wine) still shows it
    // as a reparse point there, with no tag to tell what kind.
    DWORD attributes = found.dwFileAttributes;
    const DWORD tag = attributes & FILE_ATTRIBUTE_REPARSE_POINT ? found.dwReserved0 : 0;
    if (const DWORD named = PathAttributes(path); named != INVALID_FILE_ATTRIBUTES)
      attributes |= named;
    const bool is_folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    const bool is_link =
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && install::LeadsElsewhere(tag);
    if (is_folder) path += '\\';
    const std::uint32_t names = count_names && !is_folder && !is_link ? NamesOf(path) : 1;
    entries.push_back({std::move(path), is_folder, is_link, names});
  } while (FindNextFileW(search.get(), &found));
  if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES)
    ThrowSystemError("无法查看文件夹 ", folder, "", code);
}

}  // namespace

std::vector<install::TreeEntry> Win32System::ListTree(const std::string& folder) {
  std::vector<install::TreeEntry> entries;
  ListOneFolder(folder, false, entries);
  // Each folder listed is walked into in turn, links never.
  for (std::size_t next = 0; next < entries.size(); ++next)
    if (entries[next].folder && !entries[next].link) {
      // A copy: the list grows, and may move, while the folder is listed.
      const std::string below = entries[next].path;
      ListOneFolder(below, false, entries);
    }
  return entries;
}

std::vector<install::TreeEntry> Win32System::ListFolder(const std::string& folder,
                                                        bool count_names) {
  std::vector<install::TreeEntry> entries;
  ListOneFolder(folder, count_names, entries);
  return entries;
}

bool Win32System::DirectoryExists(const std::string& path) {
  const DWORD attributes = PathAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32System::FileExists(const std::string& path) {
  const DWORD attributes = PathAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Win32System::OpenHidden(const std::string& path, const std::string& working_folder) {
  // Whether anything started shows later, in the files the started program leaves.
  try {
    StartThroughShell(path, working_folder, false);
  } catch (const base::Failure&) {
  }
}

std::unique_ptr<install::Process> Win32System::StartHidden(const std::string& path,
                                                           const std::string& working_folder) {
  return StartThroughShell(path, working_folder, true);
}

std::unique_ptr<install::Process> Win32System::StartContained(const std::string& script,
                                                              const std::string& working_folder) {
  return StartScriptContained(script, working_folder);
}

std::unique_ptr<install::FolderWatch> Win32System::WatchFolder(const std::string& path) {
  return WatchChanges(path);
}

void Win32System::Wait(std::uint32_t milliseconds, install::Process* process,
                       install::FolderWatch* watch) {
  // Only this class makes them.
  WaitForAny(milliseconds, static_cast<StartedProcess*>(process),
             static_cast<FolderChanges*>(watch));
}

bool Win32System::CanReplace(const std::string& path) {
  const DWORD attributes = PathAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  // The archive program clears a read-only attribute before it replaces a file, so such a file
  // is asked for deletion alone; any program holding it open still refuses that.
  const DWORD access = attributes & FILE_ATTRIBUTE_READONLY ? DELETE : GENERIC_WRITE | DELETE;
  if (OpenEntry(path, access, 0, 0)) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
  // In use only when another program holds it; anything else is named as it is.
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return false;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    Fail("安装包里的文件 \"", path,
         "\" 的位置上是一个文件夹。请把这个文件夹移走或改名，再重新运行安装程序。安装程序没有改动"
         "任何文件。");
  ThrowSystemError("无法替换文件 ", path, "", code,
                   "请把它移走或改名，再重新运行安装程序。安装程序没有改动任何文件。");
}

namespace {

class HeldFile : public install::FileHold {
 public:
  explicit HeldFile(FileHandle file) : file_(std::move(file)) {}

 private:
  FileHandle file_;
};

}  // namespace

std::unique_ptr<install::FileHold> Win32System::HoldShut(const std::string& path,
                                                         std::string_view bytes,
                                                         const install::FileDigest& expected) {
  // Sharing reading only: the command interpreter and the loader still read and map it, and
  // nobody can write, rename or delete it, on any file system.
  FileHandle file = OpenEntry(path, GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN);
  if (!file) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return nullptr;
    ThrowSystemError("无法打开文件 ", path, "", code);
  }
  // Found right through the hold: what was written may have been changed before it was held.
  const std::optional<install::FileDigest> digest = ReadAll(file.get(), bytes);
  if (!digest) ThrowSystemError("无法读取文件 ", path, "", GetLastError());
  const install::FileDigest wanted =
      bytes.data() ? install::FileDigest{bytes.size(), digest->crc32} : expected;
  if (digest->size != wanted.size || digest->crc32 != wanted.crc32)
    Fail(AboutPath("文件 ", path,
                   " 在安装过程中被其他程序改动了。请关闭其他程序后，再重新运行安装程序。"));
  return std::make_unique<HeldFile>(std::move(file));
}

namespace {

// The Restart Manager's functions, from the system's own copy of its library.
template <class Function>
Function* SystemFunction(HMODULE library, const char* name) {
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

std::vector<std::string> Win32System::ProgramsUsing(const std::vector<std::string>& paths) {
  const ModuleHandle library(
      LoadLibraryExW(L"rstrtmgr.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!library) return {};
  auto start = SystemFunction<decltype(RmStartSession)>(library.get(), "RmStartSession");
  auto end = SystemFunction<decltype(RmEndSession)>(library.get(), "RmEndSession");
  auto add = SystemFunction<decltype(RmRegisterResources)>(library.get(), "RmRegisterResources");
  auto list = SystemFunction<decltype(RmGetList)>(library.get(), "RmGetList");
  if (!start || !end || !add || !list) return {};

  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (start(&session, 0, key) != ERROR_SUCCESS) return {};
  std::vector<std::wstring> names;
  std::vector<LPCWSTR> files;
  names.reserve(paths.size());
  for (const std::string& path : paths) files.push_back(names.emplace_back(Wide(path)).c_str());
  // More programs than these holding an installation's files would be named by none: the list is
  // only an aid to the user.
  RM_PROCESS_INFO found[16];
  UINT needed = 0, count = std::size(found);
  DWORD reasons = 0;
  DWORD result =
      add(session, static_cast<UINT>(files.size()), files.data(), 0, nullptr, 0, nullptr);
  if (result == ERROR_SUCCESS) result = list(session, &needed, &count, found, &reasons);
  end(session);
  if (result != ERROR_SUCCESS) return {};
  // One program holding several files is named once.
  std::vector<std::string> programs;
  for (const RM_PROCESS_INFO& process : std::span(found, count)) {
    if (!process.strAppName[0]) continue;
    std::string name = Utf8(process.strAppName);
    if (std::find(programs.begin(), programs.end(), name) == programs.end())
      programs.push_back(std::move(name));
  }
  return programs;
}

std::optional<install::DiskSpace> Win32System::SpaceOn(const std::string& disk_root) {
  const std::wstring root = Wide(disk_root);
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExW(root.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
  std::uint64_t cluster = 0;
  if (GetDiskFreeSpaceW(root.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                        &clusters))
    cluster = std::uint64_t{sectors_per_cluster} * bytes_per_sector;
  return install::DiskSpace{available.QuadPart, cluster};
}

std::optional<std::uint64_t> Win32System::FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    return std::nullopt;
  return std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

std::optional<install::FileDigest> Win32System::ReadDigest(const std::string& path) {
  // A link in the last step is opened as itself, so its target is never read; a folder does
  // not open without backup semantics. Nothing else is asked of the file: each question costs
  // as much as reading a small file.
  FileHandle file =
      OpenEntry(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                FILE_FLAG_SEQUENTIAL_SCAN);
  if (!file) return std::nullopt;
  return ReadAll(file.get());
}

std::optional<install::FileDigest> Win32System::ReadAll(HANDLE file, std::string_view same) {
  if (!read_buffer_) read_buffer_.reset(new ReadBuffer);
  install::FileDigest digest;
  while (true) {
    DWORD read = 0;
    if (!::ReadFile(file, read_buffer_->bytes, kReadPiece, &read, nullptr)) return std::nullopt;
    if (read == 0) return digest;
    // Compared as read: other bytes give the digest of an empty file.
    if (same.data() && (digest.size + read > same.size() ||
                        std::memcmp(same.data() + digest.size, read_buffer_->bytes, read) != 0))
      return install::FileDigest{};
    digest.size += read;
    digest.crc32 = install::Crc32(std::string_view(read_buffer_->bytes, read), digest.crc32);
  }
}

bool Win32System::IsLink(const std::string& path) {
  const DWORD attributes = PathAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  // A link further up the way shows in the name the system reaches the entry by.
  const FileHandle entry =
      OpenEntry(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                FILE_FLAG_BACKUP_SEMANTICS);
  return entry && ReachedThroughLink(entry.get(), path);
}

std::string Win32System::DecodeGbk(std::string_view gbk) {
  if (gbk.empty()) return {};
  // Code page 936 whatever the system's own: the names are GBK wherever the payload goes.
  const std::wstring wide = Decode(gbk, 936, MB_ERR_INVALID_CHARS);
  if (wide.empty()) ThrowSystemError("无法转换 GBK 文本", GetLastError());
  return Utf8(wide);
}

void Win32System::RemoveFile(const std::string& path,
                             const std::optional<install::FileIdentity>& written) {
  // Checked and deleted through one handle to the entry itself, so that what is deleted is
  // what was checked. A file that cannot go (in use, already gone) is left as it is.
  FileHandle file = OpenEntry(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
  if (!file) return;
  BY_HANDLE_FILE_INFORMATION information;
  const install::FileIdentity identity = IdentityOf(file.get(), information);
  if (identity == install::FileIdentity{}) return;
  if (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
    return;
  if (written && identity != *written) return;
  // A read-only file would refuse to go: the archive program gives files the attributes they
  // carry in the payload.
  if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = information.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
  }
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

// A rename on the same volume: no copy is made, so the entry keeps its bytes, times,
// attributes and security, and a link is moved as itself.
void Win32System::MoveEntry(const std::string& from, const std::string& to) {
  if (MoveFileExW(EntryName(from).c_str(), EntryName(to).c_str(), 0)) return;
  const DWORD code = GetLastError();
  ThrowSystemError("无法移动文件 ", from, AboutPath(" 到 ", to).c_str(), code);
}

void Win32System::RemoveFolder(const std::string& path) {
  const DWORD attributes = PathAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return;
  RemoveDirectoryW(EntryName(path).c_str());
}

std::optional<std::string> Win32System::ReadSmallFile(const std::string& path) {
  // Larger than any list the installer writes.
  constexpr DWORD kLargest = 16 * 1024 * 1024;
  const FileHandle file = OpenEntry(path, GENERIC_READ, FILE_SHARE_READ, 0);
  if (!file) return std::nullopt;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kLargest) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!bytes.empty() &&
      (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size()))
    return std::nullopt;
  return bytes;
}

std::string Win32System::Sha256(std::string_view bytes) { return win32::Sha256(bytes); }

std::uint64_t Win32System::Milliseconds() { return GetTickCount64(); }

}  // namespace win32
