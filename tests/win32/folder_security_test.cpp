// The security the installer gives its folder, read back as the system keeps it (under Wine, in
// an extended attribute of the file).
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "base/failure.h"
#include "test_files.h"
#include "win32/system/handle.h"
#include "win32/system/protected_folder_security.h"
#include "win32/system/text.h"
#include "win32/system/win32_system.h"

namespace {

using install::FolderOwner;

// A folder's security as the tests compare it.
struct Security {
  std::string owner;  // SDDL, e.g. "BA"
  // Set from SE_DACL_PROTECTED in the descriptor's control bits: true when the DACL does not take
  // entries from the parent folder.
  bool protected_dacl = false;
  // Only entries without INHERITED_ACE, in the order the DACL holds them, each cut to start at its
  // opening parenthesis so it compares directly with kProtectedAces.
  std::vector<std::string> explicit_aces;  // SDDL, e.g. "(A;OICI;FA;;;SY)"
  // Inherited entries are only counted, since their text depends on whatever the parent folder
  // holds.
  int inherited_aces = 0;
  // The defaulted comparison lets EXPECT_EQ compare two whole readings, as the hard-link and link
  // tests do.
  bool operator==(const Security&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, e.g. "owner
// <sid>, protected, 0 inherited, (A;OICI;FA;;;SY) ...".
void PrintTo(const Security& value, std::ostream* out) {
  *out << "owner " << value.owner << (value.protected_dacl ? ", protected" : "") << ", "
       << value.inherited_aces << " inherited,";
  for (const std::string& ace : value.explicit_aces) *out << " " << ace;
}

// Reads the owner and DACL with GetNamedSecurityInfoW and flattens them into a Security; throws
// when the read fails.
Security ReadSecurity(const std::string& path) {
  PSECURITY_DESCRIPTOR raw = nullptr;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  std::wstring name = win32::Wide(path);
  const DWORD code = GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                           OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                           &owner, nullptr, &dacl, nullptr, &raw);
  // Throwing fails the test outright instead of letting an empty Security compare equal to another
  // empty one.
  if (code != ERROR_SUCCESS) throw std::runtime_error("GetNamedSecurityInfoW " + path);
  // Keeps `raw` alive to the end of the function, because `owner` and `dacl` point into that
  // descriptor.
  win32::LocalMemory descriptor(raw);
  Security security;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  // The result is not checked: if the call fails, `control` stays 0 and the DACL reads as
  // unprotected.
  GetSecurityDescriptorControl(raw, &control, &revision);
  security.protected_dacl = control & SE_DACL_PROTECTED;
  wchar_t* text = nullptr;
  // When the owner cannot be converted, `owner` stays empty.
  if (ConvertSidToStringSidW(owner, &text)) {
    win32::LocalMemory owned(text);
    security.owner = win32::Utf8(text);
  }
  // A null DACL yields no entries at all, inherited or explicit.
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    GetAce(dacl, i, reinterpret_cast<void**>(&ace));
    // Inherited entries are counted and skipped so that only explicit ones are rendered.
    if (ace->AceFlags & INHERITED_ACE) {
      ++security.inherited_aces;
      continue;
    }
    // One ACE at a time through SDDL: a descriptor holding just this entry.
    SECURITY_DESCRIPTOR one;
    // A local ACL holding a copy of this one entry, so that SDDL conversion renders it alone.
    BYTE buffer[256];
    auto* acl = reinterpret_cast<PACL>(buffer);
    InitializeAcl(acl, sizeof buffer, ACL_REVISION);
    AddAce(acl, ACL_REVISION, 0, ace, ace->AceSize);
    InitializeSecurityDescriptor(&one, SECURITY_DESCRIPTOR_REVISION);
    // TRUE marks the DACL as present; FALSE marks it as not defaulted.
    SetSecurityDescriptorDacl(&one, TRUE, acl, FALSE);
    wchar_t* sddl = nullptr;
    // The SDDL comes back as "D:" followed by the entry; the substr from '(' drops that prefix.
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
            &one, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &sddl, nullptr)) {
      win32::LocalMemory owned(sddl);
      const std::string entry = win32::Utf8(sddl);
      security.explicit_aces.push_back(entry.substr(entry.find('(')));
    }
  }
  return security;
}

// String form of a well-known SID, rendered by the same call ReadSecurity uses for the owner, so
// the two compare directly; empty if either call fails.
std::string Sid(WELL_KNOWN_SID_TYPE type) {
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof sid;
  wchar_t* text = nullptr;
  if (!CreateWellKnownSid(type, nullptr, sid, &size) || !ConvertSidToStringSidW(sid, &text))
    return {};
  win32::LocalMemory owned(text);
  return win32::Utf8(text);
}

// The exact explicit DACL expected on a protected folder, in order: full access for SY and BA, and
// mask 0x1200a9 for BU, each marked OICI so files and subfolders inherit it.
const std::vector<std::string> kProtectedAces = {"(A;OICI;FA;;;SY)", "(A;OICI;FA;;;BA)",
                                                 "(A;OICI;0x1200a9;;;BU)"};

// Protected means owned by Administrators, with a protected DACL holding exactly kProtectedAces
// and nothing inherited.
void ExpectProtected(const std::string& path) {
  const Security security = ReadSecurity(path);
  EXPECT_EQ(security.owner, Sid(WinBuiltinAdministratorsSid)) << path;
  EXPECT_TRUE(security.protected_dacl) << path;
  EXPECT_EQ(security.explicit_aces, kProtectedAces) << path;
  EXPECT_EQ(security.inherited_aces, 0) << path;
}

// Upstream Wine keeps no security descriptors: it maps a DACL to Unix permission bits and
// makes one up from them when asked. Where the system gives back what it was given, the tests
// compare descriptors; elsewhere they say so and check only what that system can show.
bool KeepsSecurityDescriptors(const std::string& folder) {
  // Writes a known protected DACL to a throwaway folder and reads it back; true only if that exact
  // single entry returns.
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;0x1200a9;;;BU)",
                                                            SDDL_REVISION_1, &raw, nullptr))
    return false;
  win32::LocalMemory descriptor(raw);
  const std::string probe = folder + "\\probe";
  // If the probe folder cannot be created, the system counts as not keeping descriptors.
  if (!CreateDirectoryW(win32::Wide(probe).c_str(), nullptr)) return false;
  const bool kept =
      SetFileSecurityW(win32::Wide(probe).c_str(), DACL_SECURITY_INFORMATION, raw) &&
      ReadSecurity(probe).explicit_aces == std::vector<std::string>{"(A;OICI;0x1200a9;;;BU)"};
  // The probe is removed whatever the outcome, so later calls in the same folder can create it
  // again.
  RemoveDirectoryW(win32::Wide(probe).c_str());
  return kept;
}

constexpr char kNoDescriptors[] =
    "this system keeps no security descriptors (upstream Wine maps them to Unix permissions)";

// Each test gets its own temporary folder and a real Win32System to act on it.
class FolderSecurityTest : public testing::Test {
 protected:
  // A creation failure is recorded as a test failure, but the path is still returned so the test
  // goes on.
  std::string Folder(const std::string& name) {
    const std::string path = folder_ / name;
    EXPECT_TRUE(CreateDirectoryW(win32::Wide(path).c_str(), nullptr)) << path;
    return path;
  }
  test_files::TemporaryFolder folder_;
  win32::Win32System os_;
};

TEST_F(FolderSecurityTest, NewFolderIsCreatedProtectedAndWhatIsWrittenInItInherits) {
  const std::string target = folder_ / "duzozudiv\\";
  os_.MakeDirectory(target);
  const install::FolderFacts facts = os_.InspectFolder(target);
  EXPECT_TRUE(facts.exists);
  EXPECT_FALSE(facts.reparse_point);
  // Before the probe, either owner is accepted: a system that keeps no descriptors cannot show
  // that Administrators own the folder.
  EXPECT_TRUE(facts.owner == FolderOwner::kAdministrators ||
              facts.owner == FolderOwner::kInstallingUser);
  os_.WriteFile(target + "7z.exe", "MZ");
  // The checks above run on every system; only those that need stored descriptors come after this
  // skip.
  if (!KeepsSecurityDescriptors(folder_.path())) GTEST_SKIP() << kNoDescriptors;

  EXPECT_EQ(facts.owner, FolderOwner::kAdministrators);
  ExpectProtected(target);
  const Security file = ReadSecurity(target + "7z.exe");
  EXPECT_TRUE(file.explicit_aces.empty());
  // Three is the size of kProtectedAces: each entry is OICI, so the file inherits all of them.
  EXPECT_EQ(file.inherited_aces, 3);
}

TEST_F(FolderSecurityTest, ProtectingTakesTheFolderOverAndRestoringInheritsFromTheParent) {
  const std::string target = Folder("duzozudiv");
  const std::string below = Folder("duzozudiv\\duzozudiv");
  // Probed before the folders change; RestoreFolderSecurity still runs on systems that skip, so
  // the call is exercised everywhere.
  const bool kept = KeepsSecurityDescriptors(folder_.path());
  // The folder's owner granted everyone full control.
  PSECURITY_DESCRIPTOR raw = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;WD)",
                                                                   SDDL_REVISION_1, &raw, nullptr));
  win32::LocalMemory everyone(raw);
  ASSERT_TRUE(SetFileSecurityW(win32::Wide(target).c_str(), DACL_SECURITY_INFORMATION, raw));

  os_.ProtectFolder(target);
  if (kept) {
    ExpectProtected(target);
    EXPECT_EQ(os_.InspectFolder(target).owner, FolderOwner::kAdministrators);
    // The subfolder carries no entries of its own, so it inherits the three new entries.
    EXPECT_EQ(ReadSecurity(below).inherited_aces, 3) << "not passed on below";
  }

  os_.RestoreFolderSecurity(target);
  if (!kept) GTEST_SKIP() << kNoDescriptors;
  const Security parent = ReadSecurity(folder_.path());
  const Security restored = ReadSecurity(target);
  EXPECT_FALSE(restored.protected_dacl);
  EXPECT_TRUE(restored.explicit_aces.empty());
  EXPECT_GT(restored.inherited_aces, 0);
  // The restored folder can inherit no more than its parent holds. Example: a parent with 2
  // inherited and 1 explicit entry allows at most 3.
  EXPECT_LE(restored.inherited_aces, parent.inherited_aces + int(parent.explicit_aces.size()));
  // Restoring must also clear the protected entries from the tree below, not just from the folder.
  EXPECT_EQ(ReadSecurity(below).explicit_aces, std::vector<std::string>{})
      << "the protected entries stayed below";
}

// Below a taken-over folder, an entry with protection and entries of its own (as another user
// could leave one) is made to inherit the folder's, and giving the folder back passes the disk's
// on to it.
TEST_F(FolderSecurityTest, TreeBelowIsTakenOverAndGivenBackWithTheFolder) {
  const std::string target = Folder("duzozudiv");
  const std::string below = Folder("duzozudiv\\duzozudiv");
  os_.WriteFile(below + "\\app.exe", "MZ");
  const bool kept = KeepsSecurityDescriptors(folder_.path());
  PSECURITY_DESCRIPTOR raw = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;OICI;FA;;;WD)",
                                                                   SDDL_REVISION_1, &raw, nullptr));
  win32::LocalMemory everyone(raw);
  // The entry below gets its own protected DACL, which ProtectFolder alone would leave in place.
  ASSERT_TRUE(SetFileSecurityW(win32::Wide(below).c_str(), DACL_SECURITY_INFORMATION, raw));

  os_.ProtectFolder(target);
  const std::vector<install::TreeEntry> entries = os_.ListTree(target + "\\");
  // The listing holds the subfolder and its file, but not the target folder itself.
  ASSERT_EQ(entries.size(), 2u);
  for (const install::TreeEntry& entry : entries) os_.ProtectEntry(entry);
  if (kept) {
    for (const std::string& path : {below, below + "\\app.exe"}) {
      const Security security = ReadSecurity(path);
      EXPECT_FALSE(security.protected_dacl) << path;
      EXPECT_TRUE(security.explicit_aces.empty()) << path;
      // Each entry lost its own protection and entries and now inherits exactly the folder's
      // three.
      EXPECT_EQ(security.inherited_aces, 3) << path;
    }
  }
  os_.RestoreFolderSecurity(target);
  if (!kept) GTEST_SKIP() << kNoDescriptors;
  EXPECT_TRUE(ReadSecurity(below + "\\app.exe").explicit_aces.empty());
  EXPECT_GT(ReadSecurity(below + "\\app.exe").inherited_aces, 0);
}

// While held, the folder can be neither renamed nor deleted; let go, it can. Wine does not
// enforce sharing on a folder's rename.
TEST_F(FolderSecurityTest, HeldFolderStaysWhereItIs) {
  const std::string target = Folder("duzozudiv");
  const std::string moved = folder_ / "moved";
  {
    // The hold lasts until this block ends; the rename after the block checks that releasing it
    // frees the folder.
    const std::unique_ptr<install::FolderHold> hold = os_.HoldFolder(target);
    ASSERT_TRUE(hold);
    // The installer's own work on it goes on.
    os_.ProtectFolder(target);
    os_.RestoreFolderSecurity(target);
    if (MoveFileW(win32::Wide(target).c_str(), win32::Wide(moved).c_str()))
      GTEST_SKIP() << "this system lets a folder held without delete sharing be renamed (Wine)";
    EXPECT_TRUE(os_.DirectoryExists(target));
  }
  EXPECT_TRUE(MoveFileW(win32::Wide(target).c_str(), win32::Wide(moved).c_str()));
  // After the rename, nothing is left at the old path, so no hold can be taken there.
  EXPECT_FALSE(os_.HoldFolder(target));
}

// Any SID can be classified, whether or not this system lets a folder be given it as owner.
TEST(FolderOwner, OwnersAreToldApart) {
  HANDLE raw = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw));
  win32::FileHandle token(raw);
  // 512 bytes holds TOKEN_USER together with the SID it points to; on success, `size` is set to
  // the length used.
  BYTE user[512];
  DWORD size = sizeof user;
  ASSERT_TRUE(GetTokenInformation(token.get(), TokenUser, user, size, &size));
  wchar_t* text = nullptr;
  ASSERT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &text));
  win32::LocalMemory user_text(text);

  // One SID per kind, including the current user's SID taken from the process token. BU, AU and an
  // arbitrary account SID must all be classed as someone else.
  const std::pair<std::wstring, FolderOwner> cases[] = {
      {L"BA", FolderOwner::kAdministrators},
      {L"SY", FolderOwner::kSystem},
      {L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
       FolderOwner::kTrustedInstaller},
      {text, FolderOwner::kInstallingUser},
      {L"BU", FolderOwner::kSomeoneElse},
      {L"AU", FolderOwner::kSomeoneElse},
      {L"S-1-5-21-1-2-3-1001", FolderOwner::kSomeoneElse}};
  for (const auto& [sid_text, owner] : cases) {
    PSID sid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(sid_text.c_str(), &sid)) << win32::Utf8(sid_text);
    // Frees each SID made by ConvertStringSidToSidW once its case has been checked.
    win32::LocalMemory held(sid);
    EXPECT_EQ(win32::OwnerKind(sid), owner) << win32::Utf8(sid_text);
  }
}

TEST_F(FolderSecurityTest, WrittenFileIsANewOneNotThePlantedOne) {
  const std::string elsewhere = folder_ / "elsewhere.dll";
  const std::string path = folder_ / "7z.dll";
  os_.WriteFile(elsewhere, "someone else's");
  // `path` and `elsewhere` are now two names for one file, and the ACL set next reaches that file
  // through either name.
  ASSERT_TRUE(CreateHardLinkW(win32::Wide(path).c_str(), win32::Wide(elsewhere).c_str(), nullptr));
  // The planted file grants everyone full control.
  PSECURITY_DESCRIPTOR raw = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)",
                                                                   SDDL_REVISION_1, &raw, nullptr));
  win32::LocalMemory everyone(raw);
  ASSERT_TRUE(SetFileSecurityW(win32::Wide(path).c_str(), DACL_SECURITY_INFORMATION, raw));

  // The returned identity is what RemoveFile later checks before deleting anything at `path`.
  const install::FileIdentity written = os_.WriteFile(path, "ours");
  os_.WriteFile(folder_ / "fresh.dll", "ours");
  EXPECT_EQ(test_files::ReadBytes(path), "ours");
  EXPECT_EQ(test_files::ReadBytes(elsewhere), "someone else's") << "written through a hard link";
  // A file written fresh gets the security a new file gets here, so equality shows that the
  // planted ACL did not carry over.
  EXPECT_EQ(ReadSecurity(path), ReadSecurity(folder_ / "fresh.dll")) << "the planted ACL survived";

  // A file put in its place is not the one written, and stays.
  ASSERT_TRUE(DeleteFileW(win32::Wide(path).c_str()));
  // Same name, different file: the old `elsewhere` file now sits at `path`.
  ASSERT_TRUE(MoveFileW(win32::Wide(elsewhere).c_str(), win32::Wide(path).c_str()));
  // The identity does not match the file now at `path`, so RemoveFile must leave it there.
  os_.RemoveFile(path, written);
  EXPECT_TRUE(os_.FileExists(path));
  // The identity comes from the write just made, so this time the file goes.
  os_.RemoveFile(path, os_.WriteFile(path, "ours again"));
  EXPECT_FALSE(os_.FileExists(path));
}

// A link to a folder elsewhere: made here where the system can, else the one the test runner
// prepared on the test drive (under Wine a Unix symbolic link, which Wine reports as a reparse
// point; its CreateSymbolicLinkW reports success and makes nothing).
std::optional<std::pair<std::string, std::string>> FolderLink(const std::string& scratch) {
  const std::string outside = scratch + "\\outside";
  const std::string link = scratch + "\\duzozudiv";
  // The result is ignored: a folder that already exists will do.
  CreateDirectoryW(win32::Wide(outside).c_str(), nullptr);
  CreateSymbolicLinkW(win32::Wide(link).c_str(), win32::Wide(outside).c_str(),
                      SYMBOLIC_LINK_FLAG_DIRECTORY);
  // The attribute is checked instead of the call's result, because the call can report success
  // without making a link.
  const DWORD made = GetFileAttributesW(win32::Wide(link).c_str());
  if (made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT))
    return std::pair{link, outside};
  // With no prepared drive named in the environment, there is no fallback, and the caller skips.
  const char* drive = std::getenv("WIN32_TESTS_DRIVE");
  if (!drive) return std::nullopt;
  const std::string prepared = std::string(drive) + "\\linked-folder";
  const DWORD attributes = GetFileAttributesW(win32::Wide(prepared).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return std::nullopt;
  return std::pair{prepared, std::string(drive) + "\\link-target"};
}

TEST_F(FolderSecurityTest, FolderReachedThroughALinkIsSeenAndLeftAlone) {
  const auto link = FolderLink(folder_.path());
  if (!link) GTEST_SKIP() << "no link to a folder can be made or found here";
  const auto& [path, outside] = *link;
  const install::FolderFacts facts = os_.InspectFolder(path);
  EXPECT_TRUE(facts.exists);
  EXPECT_TRUE(facts.reparse_point);
  // Read before the calls, so any change made through the link shows as a difference.
  const Security before = ReadSecurity(outside);
  // Both calls must refuse a reparse point with base::Failure rather than acting on the target.
  EXPECT_THROW(os_.ProtectFolder(path), base::Failure);
  EXPECT_THROW(os_.RestoreFolderSecurity(path), base::Failure);
  EXPECT_EQ(ReadSecurity(outside), before) << "changed through the link";
}

}  // namespace
