#include "win32/program/machine_wide_single_copy.h"

#include <aclapi.h>

#include "win32/system/protected_folder_security.h"
#include "win32/toolkit/win32_toolkit.h"

namespace win32 {
namespace {

constexpr wchar_t kMutexName[] = L"Global\\duzozudiv-installer";
// The private namespace's boundary name and alias, and the mutex's name in it.
constexpr wchar_t kNamespace[] = L"duzozudiv";
constexpr wchar_t kNamespacedMutexName[] = L"duzozudiv\\duzozudiv-installer";
// The namespace and its mutex belong to the Administrators alone: a user who could open the
// namespace could make a directory of the mutex's name in it and so keep the copies out of it. Its
// owner, the Administrators group, is also the SID the namespace's boundary requires.
constexpr wchar_t kAdministratorsOnly[] = L"O:BAD:P(A;;GA;;;BA)";

// Looked up rather than imported, so that the program still starts on a system without them:
// Wine 10 exports none of them but a CreateBoundaryDescriptorW that makes nothing.
template <class Function>
Function* Kernel32Function(const char* name) {
  return reinterpret_cast<Function*>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// A boundary descriptor, as CreateBoundaryDescriptorW returns it.
struct BoundaryTraits {
  using Value = HANDLE;
  static Value None() { return nullptr; }
  static void Close(Value value) {
    Kernel32Function<decltype(DeleteBoundaryDescriptor)>("DeleteBoundaryDescriptor")(value);
  }
};
using Boundary = UniqueHandle<BoundaryTraits>;

// The namespace whose boundary is the Administrators group: only a process whose token holds
// that group can make it, so no other user can make it first. Opened where another copy made
// it; none where the system has no private namespaces or refuses this one.
PrivateNamespace AdministratorsNamespace(SECURITY_ATTRIBUTES& attributes,
                                         PSID administrators) noexcept {
  const auto create_boundary =
      Kernel32Function<decltype(CreateBoundaryDescriptorW)>("CreateBoundaryDescriptorW");
  const auto add_sid =
      Kernel32Function<decltype(AddSIDToBoundaryDescriptor)>("AddSIDToBoundaryDescriptor");
  const auto create =
      Kernel32Function<decltype(CreatePrivateNamespaceW)>("CreatePrivateNamespaceW");
  const auto open = Kernel32Function<decltype(OpenPrivateNamespaceW)>("OpenPrivateNamespaceW");
  // The holders below close with these two.
  if (!create_boundary || !add_sid || !create || !open ||
      !Kernel32Function<decltype(DeleteBoundaryDescriptor)>("DeleteBoundaryDescriptor") ||
      !Kernel32Function<decltype(ClosePrivateNamespace)>("ClosePrivateNamespace"))
    return {};
  Boundary boundary(create_boundary(kNamespace, 0));
  // Adding a SID may move the descriptor: its holder takes the one returned.
  HANDLE raw = boundary.release();
  const bool bounded = raw && add_sid(&raw, administrators);
  boundary.reset(raw);
  if (!bounded) return {};
  PrivateNamespace opened(create(&attributes, boundary.get(), kNamespace));
  if (!opened && GetLastError() == ERROR_ALREADY_EXISTS)
    opened.reset(open(boundary.get(), kNamespace));
  return opened;
}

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

void PrivateNamespaceTraits::Close(Value value) {
  Kernel32Function<decltype(ClosePrivateNamespace)>("ClosePrivateNamespace")(value, 0);
}

bool MachineWideSingleCopy::Claim() {
  {
    const ProtectedFolderSecurity security(kAdministratorsOnly);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security.descriptor(), FALSE};
    namespace_ = AdministratorsNamespace(attributes, security.owner());
    if (namespace_) {
      mutex_.reset(CreateMutexW(&attributes, FALSE, kNamespacedMutexName));
      if (mutex_ && GetLastError() != ERROR_ALREADY_EXISTS) return true;
      // In there only an administrator's process can have made it: another copy.
      const bool other_copy = static_cast<bool>(mutex_);
      mutex_.reset();
      namespace_.reset();
      if (other_copy) return false;
    }
  }
  // No private namespace: the name for the whole machine, which any user can take first.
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
