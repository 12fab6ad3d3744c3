#include "win32/program/machine_wide_single_copy.h"

#include <aclapi.h>

#include "win32/system/protected_folder_security.h"
#include "win32/toolkit/win32_toolkit.h"

namespace win32 {
namespace {

constexpr wchar_t kMutexName[] = L"Global\\duzozudiv-installer";

// Made by a copy of the installer, which runs as administrator: owned by the Administrators (or,
// where the system does not take that owner, by the account that ran it). A mutex of that name
// owned by anyone else was made by some other user to keep the installer from running, and is
// not taken for a copy.
bool MadeByTheInstaller(HANDLE mutex) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(mutex, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return true;
  const LocalMemory held(descriptor);
  return install::TrustedOwner(OwnerKind(owner));
}

}  // namespace

bool MachineWideSingleCopy::Claim() {
  // The Administrators' security: other users may not take or change it.
  const ProtectedFolderSecurity security;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, security.descriptor(), FALSE};
  mutex_.reset(CreateMutexW(&attributes, FALSE, kMutexName));
  if (!mutex_) mutex_.reset(CreateMutexW(nullptr, FALSE, kMutexName));
  // A mutex this copy may not even open is not one an installer made.
  if (!mutex_) return true;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
  const bool other_copy = MadeByTheInstaller(mutex_.get());
  mutex_.reset();
  return !other_copy;
}

bool MachineWideSingleCopy::ShowOtherCopy() {
  const HWND window = FindWindowW(kMainWindowClass, nullptr);
  if (!window) return false;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  return true;
}

}  // namespace win32
