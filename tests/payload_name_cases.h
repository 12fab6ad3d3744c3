// Payload entry names, as Windows decodes them, and the fault each list makes: one table for
// the installer's own rule (tests/entry_names_test.cpp) and for the build's payload check
// (tools/payload/payload_tests.cpp), which refuse the same names. Every name can be written in
// code page 936.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "install/entry_names.h"

namespace payload_names {

// One case: a list of entry names and the single fault the whole list must produce, with the index
// of the name at fault.
struct NameCase {
  // The label names the test instance and is what PrintTo prints.
  const char* label;
  std::vector<std::string> names;  // UTF-8, in archive order; a folder's name ends with '/'
  // kNone means every name in the list is accepted.
  install::NameFault fault;
  std::size_t entry = 0;  // the entry at fault, counted from 0
};

// A failing case is reported by its label.
inline void PrintTo(const NameCase& value, std::ostream* out) { *out << value.label; }

// "g:\duzozudiv\" and "duzozudiv/" take 23 of the 259 units a path may have.
inline const std::string kLongestName(236, 'a');

// Cases with one name leave entry at 0, its only name. Where two names clash, the later one is at
// fault, e.g. Repeated at 2, not 0. Case folding reaches Greek, Cyrillic, full-width letters and
// Roman numerals, while the top folder must match exactly, as TopFolderInCapitals shows. Only
// digits 1 to 9 make COM and LPT device names, so COM10 passes. Spaces before the extension still
// leave "NUL  .txt" a device name.
inline const std::vector<NameCase> kNameCases = {
    // Accepted.
    {"Layout",
     {"duzozudiv/", "duzozudiv/客户端/", "duzozudiv/客户端/客户端配置.ini",
      "duzozudiv/zerarivur.exe"},
     install::NameFault::kNone},
    // 0x5C and 0x7C are trail bytes of these characters ("\x81\x5c", "\x81\x7c" in GBK): no
    // backslash or bar once decoded.
    {"TrailByteLikeBackslash", {"duzozudiv/乗.txt"}, install::NameFault::kNone},
    {"TrailByteLikeBar", {"duzozudiv/亅.txt"}, install::NameFault::kNone},
    {"LongestPath", {"duzozudiv/" + kLongestName}, install::NameFault::kNone},
    // Measured in UTF-16 units, not in bytes: 236 characters of two GBK bytes each.
    {"LongestPathInChinese",
     {[] {
       // 10 units of "duzozudiv/" plus 236 one-unit characters give the same 246 units as
       // kLongestName.
       std::string name = "duzozudiv/";
       // Each "汽" takes one UTF-16 unit but three UTF-8 bytes, making 708 bytes in UTF-8 and 472
       // in GBK, so a byte count would refuse this accepted name.
       for (int i = 0; i < 236; ++i) name += "汽";
       return name;
     }()},
     install::NameFault::kNone},
    {"NotDeviceNames",
     {"duzozudiv/CONSOLE.txt", "duzozudiv/COM10", "duzozudiv/LPT", "duzozudiv/nul_.txt",
      "duzozudiv/auxiliary/"},
     install::NameFault::kNone},
    {"LettersWithoutCase",
     {"duzozudiv/客户端.txt", "duzozudiv/户客端.txt"},
     install::NameFault::kNone},
    {"FolderEntryAfterItsFiles",
     {"duzozudiv/a/b.txt", "duzozudiv/a/", "duzozudiv/"},
     install::NameFault::kNone},

    // One name on its own.
    {"Absolute", {"/duzozudiv/a.txt"}, install::NameFault::kAbsolute},
    {"AbsoluteWithBackslash", {"\\duzozudiv\\a.txt"}, install::NameFault::kAbsolute},
    {"Drive", {"c:/duzozudiv/a.txt"}, install::NameFault::kDrive},
    {"DriveRelative", {"D:duzozudiv/a.txt"}, install::NameFault::kDrive},
    {"ParentStep", {"duzozudiv/../a.txt"}, install::NameFault::kDotPart},
    {"ParentStepAtTheEnd", {"duzozudiv/a/.."}, install::NameFault::kDotPart},
    {"CurrentStep", {"duzozudiv/./a.txt"}, install::NameFault::kDotPart},
    {"EmptyPart", {"duzozudiv//a.txt"}, install::NameFault::kEmptyPart},
    {"FolderWithTwoSlashes", {"duzozudiv/a//"}, install::NameFault::kEmptyPart},
    {"Backslash", {"duzozudiv/a\\b.txt"}, install::NameFault::kBackslash},
    {"Stream", {"duzozudiv/a.txt:hidden"}, install::NameFault::kReservedCharacter},
    {"LessThan", {"duzozudiv/a<b.txt"}, install::NameFault::kReservedCharacter},
    {"GreaterThan", {"duzozudiv/a>b.txt"}, install::NameFault::kReservedCharacter},
    {"Quote", {"duzozudiv/a\"b.txt"}, install::NameFault::kReservedCharacter},
    {"Bar", {"duzozudiv/a|b.txt"}, install::NameFault::kReservedCharacter},
    {"QuestionMark", {"duzozudiv/a?.txt"}, install::NameFault::kReservedCharacter},
    {"Star", {"duzozudiv/*.txt"}, install::NameFault::kReservedCharacter},
    {"ControlCharacter", {"duzozudiv/a\x01.txt"}, install::NameFault::kControlCharacter},
    {"Tab", {"duzozudiv/a\tb.txt"}, install::NameFault::kControlCharacter},
    {"TrailingDot", {"duzozudiv/a."}, install::NameFault::kTrailingDotOrSpace},
    {"TrailingSpace", {"duzozudiv/a.txt "}, install::NameFault::kTrailingDotOrSpace},
    {"FolderWithTrailingDot", {"duzozudiv/a./b.txt"}, install::NameFault::kTrailingDotOrSpace},
    {"DeviceCon", {"duzozudiv/CON"}, install::NameFault::kDeviceName},
    {"DevicePrnWithExtension", {"duzozudiv/prn.txt"}, install::NameFault::kDeviceName},
    {"DeviceAuxWithTwoExtensions", {"duzozudiv/Aux.tar.gz"}, install::NameFault::kDeviceName},
    {"DeviceNul", {"duzozudiv/nul"}, install::NameFault::kDeviceName},
    {"DeviceNulBeforeSpaces", {"duzozudiv/NUL  .txt"}, install::NameFault::kDeviceName},
    {"DeviceCom1", {"duzozudiv/COM1.log"}, install::NameFault::kDeviceName},
    {"DeviceCom9", {"duzozudiv/com9"}, install::NameFault::kDeviceName},
    {"DeviceLpt1", {"duzozudiv/lpt1.txt"}, install::NameFault::kDeviceName},
    {"DeviceLpt9", {"duzozudiv/LpT9"}, install::NameFault::kDeviceName},
    {"DeviceFolder", {"duzozudiv/com3/a.txt"}, install::NameFault::kDeviceName},
    {"OutsideTheTopFolder", {"a.txt"}, install::NameFault::kOutsideTopFolder},
    {"OtherTopFolder", {"other/duzozudiv/a.txt"}, install::NameFault::kOutsideTopFolder},
    {"TopFolderWithASuffix", {"duzozudivx/a.txt"}, install::NameFault::kOutsideTopFolder},
    {"TopFolderAsAFile", {"duzozudiv"}, install::NameFault::kOutsideTopFolder},
    {"TopFolderInCapitals", {"DUZOZUDIV/a.txt"}, install::NameFault::kOutsideTopFolder},
    {"TooLong", {"duzozudiv/" + kLongestName + "b"}, install::NameFault::kTooLong},
    {"TooLongInChinese",
     {[] {
       // One character more than LongestPathInChinese: 247 units, so with the 13 units of
       // "g:\duzozudiv\" the path reaches 260, one over the 259 a path may have.
       std::string name = "duzozudiv/";
       // 237 characters, the same count as TooLong's 236 letters plus "b", so both fail at the
       // same unit count.
       for (int i = 0; i < 237; ++i) name += "汽";
       return name;
     }()},
     install::NameFault::kTooLong},
    {"FolderTooLong", {"duzozudiv/" + kLongestName + "b/"}, install::NameFault::kTooLong},
    {"FaultAfterGoodNames",
     {"duzozudiv/", "duzozudiv/a.txt", "duzozudiv/b?.txt"},
     install::NameFault::kReservedCharacter,
     2},

    // A name against an earlier one.
    {"CaseOnly",
     {"duzozudiv/", "duzozudiv/Readme.txt", "duzozudiv/README.TXT"},
     install::NameFault::kCaseOnly,
     2},
    {"CaseOnlyInAFolder",
     {"duzozudiv/Data/a.txt", "duzozudiv/data/b.txt"},
     install::NameFault::kCaseOnly,
     1},
    {"CaseOnlyFolderEntries",
     {"duzozudiv/Data/", "duzozudiv/DATA/"},
     install::NameFault::kCaseOnly,
     1},
    {"CaseOnlyInGreek", {"duzozudiv/α.txt", "duzozudiv/Α.txt"}, install::NameFault::kCaseOnly, 1},
    {"CaseOnlyInCyrillic",
     {"duzozudiv/д.txt", "duzozudiv/Д.txt"},
     install::NameFault::kCaseOnly,
     1},
    {"CaseOnlyInFullWidth",
     {"duzozudiv/ａ.txt", "duzozudiv/Ａ.txt"},
     install::NameFault::kCaseOnly,
     1},
    {"CaseOnlyInRomanNumerals",
     {"duzozudiv/ⅰ.txt", "duzozudiv/Ⅰ.txt"},
     install::NameFault::kCaseOnly,
     1},
    {"Repeated",
     {"duzozudiv/a.txt", "duzozudiv/b.txt", "duzozudiv/a.txt"},
     install::NameFault::kRepeated,
     2},
    {"FileThenFolder", {"duzozudiv/a", "duzozudiv/a/b.txt"}, install::NameFault::kFileAndFolder, 1},
    {"FolderThenFile", {"duzozudiv/a/", "duzozudiv/a"}, install::NameFault::kFileAndFolder, 1},
    {"FileBelowAFile",
     {"duzozudiv/a.txt", "duzozudiv/a.txt/b.txt"},
     install::NameFault::kFileAndFolder,
     1},
};

}  // namespace payload_names
