// The rules a payload entry's name keeps, so that the archive program puts every entry where
// the catalogue says and Windows can name it there: judged on the name as Windows decodes it
// (UTF-8 here), under the longest target folder. The build's payload check (tools/payload)
// compiles this file too, so that the program and the build refuse the same names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

// Every entry lies in this folder, which extraction creates in the target folder.
inline constexpr char kPayloadTopFolder[] = "duzozudiv";
// The target folder whose paths are measured: every disk root ("d:\" to "g:\") is as long.
inline constexpr char kMeasuredTargetFolder[] = "g:\\duzozudiv\\";
// The longest path Windows opens without the "\\?\" prefix, its terminating NUL included.
inline constexpr std::size_t kMaxPath = 260;

enum class NameFault {
  kNone,
  // One name on its own.
  kEmpty,
  kAbsolute,            // begins with '/' or '\'
  kDrive,               // begins with a drive letter and ':'
  kEmptyPart,           // "a//b"
  kDotPart,             // a part "." or ".."
  kControlCharacter,    // U+0001 to U+001F (and NUL)
  kBackslash,           // a folder separator to Windows
  kReservedCharacter,   // one of : < > " | ? * (':' names a stream)
  kTrailingDotOrSpace,  // dropped by Windows, so the name changes
  kDeviceName,          // CON, PRN, AUX, NUL, COM0-9, LPT0-9, with or without an extension
  kOutsideTopFolder,    // not below kPayloadTopFolder
  kTooLong,             // more than kMaxPath - 1 UTF-16 units under kMeasuredTargetFolder
  // A name against an earlier one (IsClash): these come last.
  kRepeated,       // the same entry twice
  kCaseOnly,       // the same path but for letter case: Windows makes them one
  kFileAndFolder,  // a file and a folder of one path (letter case aside)
};

// Whether the fault is one name's against an earlier one's.
inline bool IsClash(NameFault fault) { return fault >= NameFault::kRepeated; }

// The first fault of a list of names, in archive order: `entry` is the index of the entry at
// fault; for a fault against an earlier entry, `other` is that entry's index.
struct NameVerdict {
  NameFault fault = NameFault::kNone;
  std::size_t entry = 0;
  std::size_t other = 0;
};

// A name is UTF-8, its folders separated by '/'; a folder entry's name ends with '/'.
NameFault EntryNameFault(std::string_view name);
// Every name on its own and against the names before it; the first entry with a fault wins.
NameVerdict CheckEntryNames(const std::vector<std::string>& names);

// The length, in UTF-16 units without the NUL, of the path where the entry lands under
// kMeasuredTargetFolder ('/' as '\', a folder's own trailing '/' not counted).
std::size_t WindowsPathLength(std::string_view name);

// The text as Windows compares names, each letter as its capital (the letters of code page 936
// that have a case pair, and Latin-1): two paths name one entry when these agree.
std::string FoldedName(std::string_view utf8);

// Paths looked up as Windows compares names, among many: sorted once.
class FoldedIndex {
 public:
  explicit FoldedIndex(const std::vector<std::string>& paths);
  // The position, among the paths given, of one that names the same entry as `path`; nothing
  // when none does.
  std::optional<std::size_t> Find(std::string_view path) const;

 private:
  std::vector<std::string> folded_;
  std::vector<std::size_t> order_;
};

// Whether ZIP external attributes mark the entry as a link: a Unix symbolic link in the high
// 16 bits (S_IFLNK), or a Windows reparse point in the low ones.
bool MarksLink(std::uint32_t external_attributes);

}  // namespace install
