// One installer at a time. Each claim here stands for one copy of the installer: a claim is held
// through handles of its own, as a copy's would be in its own process.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "win32/program/machine_wide_single_copy.h"
#include "win32/system/handle.h"

namespace {

// Whether the system has the private-namespace functions the claim looks for. Wine 10 has none
// but CreateBoundaryDescriptorW; Windows has them all from Vista on.
bool SystemHasPrivateNamespaces() {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  for (const char* name :
       {"CreateBoundaryDescriptorW", "AddSIDToBoundaryDescriptor", "DeleteBoundaryDescriptor",
        "CreatePrivateNamespaceW", "OpenPrivateNamespaceW", "ClosePrivateNamespace"})
    if (!GetProcAddress(kernel32, name)) return false;
  return true;
}

// A mutex of the machine-wide name, made before any installer by someone who is not one: with the
// security `sddl` gives, or with the default one where it is null.
win32::KernelObject Squat(const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (sddl &&
      !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &raw, nullptr))
    return {};
  const win32::LocalMemory descriptor(raw);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, raw, FALSE};
  win32::KernelObject mutex(
      CreateMutexW(raw ? &attributes : nullptr, FALSE, L"Global\\duzozudiv-installer"));
  return GetLastError() == ERROR_ALREADY_EXISTS ? win32::KernelObject() : std::move(mutex);
}

TEST(MachineWideSingleCopy, OneCopyAtATimeWhoeverTookTheNameFirst) {
  const bool private_namespaces = SystemHasPrivateNamespaces();
  const struct {
    const char* what;
    bool squatted;
    const wchar_t* squatter_security;
  } cases[] = {
      {"no mutex before the first copy", false, nullptr},
      {"a mutex made first with the default security", true, nullptr},
      // A standard user's objects: theirs and SYSTEM's, owned by them.
      {"a mutex made first by another user", true,
       L"O:S-1-5-21-1-2-3-1001D:(A;;GA;;;S-1-5-21-1-2-3-1001)(A;;GA;;;SY)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    win32::KernelObject squatter;
    if (c.squatted) {
      squatter = Squat(c.squatter_security);
      ASSERT_TRUE(squatter) << "error " << GetLastError();
    }
    auto first = std::make_unique<win32::MachineWideSingleCopy>();
    EXPECT_TRUE(first->Claim());
    // Where there are no private namespaces, the claim falls back on the machine-wide name, and
    // a mutex there that no installer made is not taken for a copy: copies then run side by side.
    win32::MachineWideSingleCopy second;
    EXPECT_EQ(second.Claim(), c.squatted && !private_namespaces)
        << (private_namespaces ? "with" : "without") << " private namespaces";
    first.reset();
    win32::MachineWideSingleCopy third;
    EXPECT_TRUE(third.Claim());
  }
}

}  // namespace
