// Who may change the target folder: what its security is, making it the administrators' for
// the installation, and giving it back the security its disk passes on.
#include <aclapi.h>

#include "win32/system/entries.h"
#include "win32/system/fail.h"
#include "win32/system/protected_folder_security.h"
#include "win32/system/system_error.h"
#include "win32/system/text.h"
#include "win32/system/win32_system.h"

namespace win32 {
namespace {

// The folder itself, never what a reparse point leads to; null when there is nothing there.
FileHandle OpenFolder(const std::string& path, DWORD access, DWORD sharing) {
  return OpenEntry(path, access, sharing, FILE_FLAG_BACKUP_SEMANTICS);
}

DWORD AttributesOf(HANDLE folder, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(folder, &information))
    ThrowSystemError("无法检查文件夹 ", path, "", GetLastError());
  return information.dwFileAttributes;
}

// The entry's own attributes, asked of the open entry and by name: both describe a reparse point
// rather than what it leads to, and a system that answers only one way (Wine opens through a
// link to a folder) is still caught. So is a link further up the way, by the name the system
// reaches the folder by.
bool IsReparsePoint(HANDLE folder, const std::string& path) {
  const DWORD by_name = PathAttributes(path);
  const bool named = by_name != INVALID_FILE_ATTRIBUTES && (by_name & FILE_ATTRIBUTE_REPARSE_POINT);
  return named || (AttributesOf(folder, path) & FILE_ATTRIBUTE_REPARSE_POINT) ||
         ReachedThroughLink(folder, path);
}

bool KeepsAccessControl(HANDLE folder, const std::string& path) {
  DWORD flags = 0;
  if (!GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
    ThrowSystemError("无法检查文件夹 ", path, " 所在的磁盘", GetLastError());
  return flags & FILE_PERSISTENT_ACLS;
}

install::FolderOwner OwnerOfEntry(HANDLE folder, const std::string& path) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR raw = nullptr;
  const DWORD code = GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                     nullptr, nullptr, nullptr, &raw);
  if (code != ERROR_SUCCESS) ThrowSystemError("无法读取文件夹 ", path, " 的所有者", code);
  LocalMemory descriptor(raw);
  return owner ? OwnerKind(owner) : install::FolderOwner::kUnknown;
}

// Open without delete sharing: while it stays open the folder cannot be renamed away and
// replaced.
FileHandle OpenPlainFolder(const std::string& path, DWORD access, const char* failure) {
  FileHandle folder =
      OpenFolder(path, access | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!folder) ThrowSystemError(failure, path, " 的权限", GetLastError());
  if (IsReparsePoint(folder.get(), path))
    Fail(AboutPath("文件夹 ", path, " 是指向别处的链接（重解析点），安装程序不会使用它"));
  return folder;
}

}  // namespace

// The folder itself, not what a reparse point there leads to: whether it is one, whether its
// volume keeps ACLs, and who owns it.
install::FolderFacts Win32System::InspectFolder(const std::string& path) {
  install::FolderFacts facts;
  FileHandle folder = OpenFolder(path, READ_CONTROL | FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (!folder) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return facts;
    ThrowSystemError("无法检查文件夹 ", path, "", code);
  }
  facts.exists = true;
  facts.reparse_point = IsReparsePoint(folder.get(), path);
  facts.keeps_access_control = KeepsAccessControl(folder.get(), path);
  if (facts.keeps_access_control) facts.owner = OwnerOfEntry(folder.get(), path);
  return facts;
}

// Applies ProtectedFolderSecurity through a handle to the folder itself; the system passes the
// entries on to what is below. Refuses a reparse point.
void Win32System::ProtectFolder(const std::string& path) {
  FileHandle folder =
      OpenPlainFolder(path, READ_CONTROL | WRITE_DAC | WRITE_OWNER, "无法设置文件夹 ");
  const ProtectedFolderSecurity security;
  const DWORD code = SetSecurityInfo(
      folder.get(), SE_FILE_OBJECT,
      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
      security.owner(), nullptr, security.dacl(), nullptr);
  if (code != ERROR_SUCCESS) ThrowSystemError("无法设置文件夹 ", path, " 的权限", code);
}

// Through a handle to the entry itself, so that what is set is what was checked: no link, and no
// file with another name elsewhere, whose security would change with it.
void Win32System::ProtectEntry(const install::TreeEntry& entry) {
  // Shared fully: the installed application may be reading its files.
  FileHandle handle =
      OpenFolder(entry.path, READ_CONTROL | WRITE_DAC | WRITE_OWNER | FILE_READ_ATTRIBUTES,
                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (!handle) ThrowSystemError("无法设置 ", entry.path, " 的权限", GetLastError());
  FILE_ATTRIBUTE_TAG_INFO tag{};
  FILE_STANDARD_INFO information;
  if (!GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
      !GetFileInformationByHandleEx(handle.get(), FileStandardInfo, &information,
                                    sizeof information))
    ThrowSystemError("无法检查 ", entry.path, "", GetLastError());
  if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      install::LeadsElsewhere(tag.ReparseTag))
    Fail(AboutPath("", entry.path, " 是指向别处的链接（重解析点），安装程序不会使用它"));
  if (!entry.folder && information.NumberOfLinks > 1)
    Fail(AboutPath("", entry.path, " 还有别的名字（硬链接），安装程序不会改动它"));
  const ProtectedFolderSecurity& security = entry.folder ? inheriting_folder_ : inheriting_file_;
  const DWORD code = SetSecurityInfo(handle.get(), SE_FILE_OBJECT,
                                     OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                         UNPROTECTED_DACL_SECURITY_INFORMATION,
                                     security.owner(), nullptr, security.dacl(), nullptr);
  if (code != ERROR_SUCCESS) ThrowSystemError("无法设置 ", entry.path, " 的权限", code);
}

namespace {

class HeldFolder : public install::FolderHold {
 public:
  explicit HeldFolder(FileHandle folder) : folder_(std::move(folder)) {}

 private:
  FileHandle folder_;
};

}  // namespace

std::unique_ptr<install::FolderHold> Win32System::HoldFolder(const std::string& path) {
  // Without delete sharing: nobody can delete or rename it while it is held.
  FileHandle folder = OpenFolder(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!folder) return nullptr;
  return std::make_unique<HeldFolder>(std::move(folder));
}

// Removes the folder's explicit entries and lets it inherit from its parent again, passed on
// below.
void Win32System::RestoreFolderSecurity(const std::string& path) {
  // Held open so that the path keeps naming this folder while its security is set by name,
  // which is how the system finds the parent to inherit from.
  FileHandle folder = OpenPlainFolder(path, READ_CONTROL, "无法恢复文件夹 ");
  // An empty DACL, as InitializeAcl makes one.
  ACL empty{ACL_REVISION, 0, sizeof(ACL), 0, 0};
  std::wstring name = Wide(path);
  const DWORD code =
      SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, &empty, nullptr);
  if (code != ERROR_SUCCESS) ThrowSystemError("无法恢复文件夹 ", path, " 的权限", code);
}

}  // namespace win32
