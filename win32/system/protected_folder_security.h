// The security the installer gives a folder it installs into, the administrators' for the
// installation, and which owners it trusts. The folder operations themselves are Win32System's
// (InspectFolder, ProtectFolder, RestoreFolderSecurity), in folder_security.cpp.
#pragma once

#include <windows.h>

#include "install/folder_safety.h"
#include "win32/system/handle.h"

namespace win32 {

// Owner Administrators; a protected DACL giving SYSTEM and Administrators full control and
// Users read and execute, to the folder and everything below it.
class ProtectedFolderSecurity {
 public:
  // Or the security in `sddl`, for what lies below such a folder.
  explicit ProtectedFolderSecurity(const wchar_t* sddl = nullptr);
  PSECURITY_DESCRIPTOR descriptor() const { return descriptor_.get(); }
  PSID owner() const {
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    GetSecurityDescriptorOwner(descriptor(), &owner, &defaulted);
    return owner;
  }
  PACL dacl() const {
    PACL dacl = nullptr;
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorDacl(descriptor(), &present, &dacl, &defaulted);
    return dacl;
  }

 private:
  LocalMemory descriptor_;
};

// Which of the owners the installer trusts the SID is.
install::FolderOwner OwnerKind(PSID owner);

}  // namespace win32
