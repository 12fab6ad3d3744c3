#include "win32/system/protected_folder_security.h"

#include <sddl.h>

#include <cstddef>

#include "win32/system/system_error.h"

namespace win32 {
namespace {

// "P": protected, nothing inherited from the disk root; "OICI": to the folder, its subfolders
// and files. 0x1200a9 is read and execute (FILE_GENERIC_READ | FILE_GENERIC_EXECUTE).
constexpr wchar_t kProtectedFolder[] =
    L"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// A SID of the NT authority, laid out as the system lays one out; the parts past `count` are
// not part of it.
struct NtSid {
  BYTE revision;
  BYTE count;
  SID_IDENTIFIER_AUTHORITY authority;
  DWORD parts[6];
};
static_assert(offsetof(NtSid, authority) == offsetof(SID, IdentifierAuthority) &&
              offsetof(NtSid, parts) == offsetof(SID, SubAuthority));

// The owners trusted by SID, in the order they are asked.
constexpr struct {
  NtSid sid;
  install::FolderOwner owner;
} kTrustedOwners[] = {
    // BUILTIN\Administrators, S-1-5-32-544.
    {{SID_REVISION,
      2,
      SECURITY_NT_AUTHORITY,
      {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}},
     install::FolderOwner::kAdministrators},
    // SYSTEM, S-1-5-18.
    {{SID_REVISION, 1, SECURITY_NT_AUTHORITY, {SECURITY_LOCAL_SYSTEM_RID}},
     install::FolderOwner::kSystem},
    // NT SERVICE\TrustedInstaller, the owner of the system's own folders,
    // S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464.
    {{SID_REVISION,
      6,
      SECURITY_NT_AUTHORITY,
      {SECURITY_SERVICE_ID_BASE_RID, 956008885, 3418522649, 1831038044, 1853292631, 2271478464}},
     install::FolderOwner::kTrustedInstaller},
};

// Whether the SID is the account this program runs as.
bool IsInstallingUser(PSID sid) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw))
    ThrowSystemError("无法确定当前用户", GetLastError());
  const AccessToken token(raw);
  // Room for the largest SID there can be.
  union {
    TOKEN_USER token;
    BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  } user;
  DWORD size = 0;
  if (!GetTokenInformation(token.get(), TokenUser, &user, sizeof user, &size))
    ThrowSystemError("无法确定当前用户", GetLastError());
  return EqualSid(sid, user.token.User.Sid);
}

}  // namespace

install::FolderOwner OwnerKind(PSID owner) {
  for (const auto& trusted : kTrustedOwners)
    if (EqualSid(owner, const_cast<NtSid*>(&trusted.sid))) return trusted.owner;
  return IsInstallingUser(owner) ? install::FolderOwner::kInstallingUser
                                 : install::FolderOwner::kSomeoneElse;
}

ProtectedFolderSecurity::ProtectedFolderSecurity(const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl ? sddl : kProtectedFolder,
                                                            SDDL_REVISION_1, &raw, nullptr))
    ThrowSystemError("无法建立文件夹的权限", GetLastError());
  descriptor_.reset(raw);
}

}  // namespace win32
