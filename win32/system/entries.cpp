/*
 * Turns a UTF-8 path into the name the system gives the entry itself, and opens it or reads its
 * attributes without following a reparse point there. ReachedThroughLink opens the path's drive
 * root and compares the final names: the entry's, and the root's followed by the rest of the asked
 * path. Any link on the way makes them differ.
 */
#include "win32/system/entries.h"

#include <optional>

#include "win32/system/text.h"

namespace win32 {

std::wstring EntryName(const std::string& path) {
  std::wstring name = Wide(path);
  // "d:\" stays: "d:" would name the drive's current folder.
  if (name.size() > 3 && name.back() == L'\\') name.pop_back();
  return name;
}

DWORD PathAttributes(const std::string& path) {
  return GetFileAttributesW(EntryName(path).c_str());
}

FileHandle OpenEntry(const std::string& path, DWORD access, DWORD sharing, DWORD flags) {
  return FileHandle(CreateFileW(EntryName(path).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr));
}

namespace {

// The name by which the system reaches the open entry, every link on the way resolved.
std::optional<std::wstring> FinalName(HANDLE entry) {
  wchar_t name[1024];
  const DWORD length = GetFinalPathNameByHandleW(entry, name, std::size(name),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // Zero is a failed call, and a length at or past the buffer's size is the size it would need, so
  // the name was cut short.
  if (length == 0 || length >= std::size(name)) return std::nullopt;
  return std::wstring(name, length);
}

}  // namespace

bool ReachedThroughLink(HANDLE entry, const std::string& path) {
  const std::wstring asked = EntryName(path);
  if (asked.size() <= 3) return false;
  const FileHandle root =
      OpenEntry(path.substr(0, 3), FILE_READ_ATTRIBUTES,
                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_FLAG_BACKUP_SEMANTICS);
  const std::optional<std::wstring> final_name = FinalName(entry);
  const std::optional<std::wstring> root_name = root ? FinalName(root.get()) : std::nullopt;
  if (!final_name || !root_name) return false;
  std::wstring expected = *root_name;
  if (expected.back() != L'\\') expected += L'\\';
  // For "C:\App\bin" the first three characters are skipped, so expected is the root's final name,
  // ending in a backslash, followed by "App\bin". The case is ignored when the two are compared.
  expected.append(asked, 3);
  return CompareStringOrdinal(final_name->c_str(), static_cast<int>(final_name->size()),
                              expected.c_str(), static_cast<int>(expected.size()),
                              TRUE) != CSTR_EQUAL;
}

}  // namespace win32
