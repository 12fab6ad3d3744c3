#include "install/entry_names.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/sorted_order.h"

namespace install {
namespace {

constexpr std::string_view kTopFolder = kPayloadTopFolder;
constexpr std::string_view kMeasuredTarget = kMeasuredTargetFolder;

// The code point at `at`, moving past it; a malformed sequence counts as one U+FFFD per byte.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const std::size_t length = lead < 0x80   ? 1
                             : lead < 0xc2 ? 0
                             : lead < 0xe0 ? 2
                             : lead < 0xf0 ? 3
                             : lead < 0xf5 ? 4
                                           : 0;
  if (length == 0 || length > text.size() - at) {
    ++at;
    return 0xfffd;
  }
  char32_t value = length == 1 ? lead : lead & (0x7fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xc0) != 0x80) {
      ++at;
      return 0xfffd;
    }
    value = value << 6 | (byte(at + i) & 0x3f);
  }
  at += length;
  return value;
}

// The capital Windows compares a letter as. Covered: every letter of code page 936 that has a
// case pair (ASCII, Greek, Cyrillic, the Roman numerals, the full-width Latin letters), and
// Latin-1, whose small letters code page 936 holds without their capitals.
char32_t FoldCase(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= 0xe0 && c <= 0xfe && c != 0xf7) ||
      (c >= 0x3b1 && c <= 0x3cb && c != 0x3c2) || (c >= 0x430 && c <= 0x44f) ||
      (c >= 0xff41 && c <= 0xff5a))
    return c - 0x20;
  if (c == 0xff) return 0x178;   // ÿ
  if (c == 0x3c2) return 0x3a3;  // final sigma
  if (c >= 0x450 && c <= 0x45f) return c - 0x50;
  if (c >= 0x2170 && c <= 0x217f) return c - 0x10;
  return c;
}

// Appends the code point as UTF-8.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
    return;
  }
  const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  constexpr unsigned char kLead[] = {0, 0, 0xc0, 0xe0, 0xf0};
  text += static_cast<char>(kLead[length] | (c >> (6 * (length - 1))));
  for (int i = length - 2; i >= 0; --i) text += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3f));
}

// A folder entry's name without its own trailing '/'.
std::string_view PathOf(std::string_view name) {
  if (name.ends_with('/')) name.remove_suffix(1);
  return name;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// CON, PRN, AUX, NUL, and COM or LPT with a digit or a superscript 1 to 3, in any letter case;
// Windows takes the name before the first dot, spaces at its end dropped.
bool IsDeviceName(std::string_view part) {
  std::string_view device = part.substr(0, part.find('.'));
  while (device.ends_with(' ')) device.remove_suffix(1);
  if (device.size() < 3) return false;
  const char upper[] = {base::AsciiUpper(device[0]), base::AsciiUpper(device[1]),
                        base::AsciiUpper(device[2])};
  const std::string_view stem(upper, 3), number = device.substr(3);
  if (number.empty()) return stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL";
  return (stem == "COM" || stem == "LPT") &&
         ((number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00b9" ||
          number == "\u00b2" || number == "\u00b3");
}

NameFault PartFault(std::string_view part) {
  if (part.empty()) return NameFault::kEmptyPart;
  if (part == "." || part == "..") return NameFault::kDotPart;
  for (const char c : part) {
    if (static_cast<unsigned char>(c) < 0x20) return NameFault::kControlCharacter;
    if (c == '\\') return NameFault::kBackslash;
    if (std::string_view(":<>\"|?*").find(c) != std::string_view::npos)
      return NameFault::kReservedCharacter;
  }
  if (part.back() == '.' || part.back() == ' ') return NameFault::kTrailingDotOrSpace;
  if (IsDeviceName(part)) return NameFault::kDeviceName;
  return NameFault::kNone;
}

}  // namespace

std::string FoldedName(std::string_view utf8) {
  std::string folded;
  for (std::size_t at = 0; at < utf8.size();) AppendUtf8(folded, FoldCase(NextCodePoint(utf8, at)));
  return folded;
}

namespace {

// One path the names make: an entry's own, or a folder above it.
struct PathRecord {
  std::string folded;  // UTF-8, each letter as its capital
  std::string_view spelling;
  std::size_t entry;
  bool folder;
  bool whole;  // the entry's own path, not a folder above it

  bool operator<(const PathRecord& other) const {
    if (folded != other.folded) return folded < other.folded;
    if (entry != other.entry) return entry < other.entry;
    return whole < other.whole;
  }
};

// The entry's path and each folder above it.
void AddPaths(std::vector<PathRecord>& records, std::string_view name, std::size_t entry) {
  const std::string_view path = PathOf(name);
  std::string folded;
  for (std::size_t at = 0; at < path.size();) {
    if (path[at] == '/') records.push_back({folded, path.substr(0, at), entry, true, false});
    AppendUtf8(folded, FoldCase(NextCodePoint(path, at)));
  }
  records.push_back({std::move(folded), path, entry, name.ends_with('/'), true});
}

// The first fault of the paths that fold alike (`group`, indexes of records in order of entry);
// kNone when they agree.
NameVerdict GroupFault(const std::vector<PathRecord>& records, const std::size_t* group,
                       const std::size_t* end) {
  const PathRecord& first = records[*group];
  bool whole_seen = first.whole;
  for (const std::size_t* at = group + 1; at != end; ++at) {
    const PathRecord& record = records[*at];
    NameFault fault = NameFault::kNone;
    if (record.spelling != first.spelling) {
      fault = NameFault::kCaseOnly;
    } else if (record.folder != first.folder) {
      fault = NameFault::kFileAndFolder;
    } else if (record.whole && whole_seen) {
      fault = NameFault::kRepeated;
    }
    if (fault != NameFault::kNone) return {fault, record.entry, first.entry};
    whole_seen = whole_seen || record.whole;
  }
  return {};
}

}  // namespace

std::size_t WindowsPathLength(std::string_view name) {
  const std::string_view path = PathOf(name);
  std::size_t units = kMeasuredTarget.size();
  for (std::size_t at = 0; at < path.size();) units += NextCodePoint(path, at) > 0xffff ? 2 : 1;
  return units;
}

NameFault EntryNameFault(std::string_view name) {
  if (name.empty()) return NameFault::kEmpty;
  if (name[0] == '/' || name[0] == '\\') return NameFault::kAbsolute;
  if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return NameFault::kDrive;
  const std::string_view path = PathOf(name);
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    const NameFault fault = PartFault(path.substr(start, slash - start));
    if (fault != NameFault::kNone) return fault;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // The top folder's own entry, or an entry below it.
  const bool below_top =
      path.starts_with(kTopFolder) &&
      (path.size() == kTopFolder.size() ? name.ends_with('/') : path[kTopFolder.size()] == '/');
  if (!below_top) return NameFault::kOutsideTopFolder;
  if (WindowsPathLength(name) + 1 > kMaxPath) return NameFault::kTooLong;
  return NameFault::kNone;
}

NameVerdict CheckEntryNames(const std::vector<std::string>& names) {
  NameVerdict own;
  std::size_t checked = 0;
  for (; checked < names.size(); ++checked) {
    own.fault = EntryNameFault(names[checked]);
    if (own.fault != NameFault::kNone) {
      own.entry = checked;
      break;
    }
  }
  // The names before the first one at fault, each against the others: their paths sorted (by
  // index, which keeps the sort small) so that those that fold alike lie together.
  std::vector<PathRecord> records;
  for (std::size_t entry = 0; entry < checked; ++entry) AddPaths(records, names[entry], entry);
  const std::vector<std::size_t> order = base::SortedOrder(
      records.size(), [&records](std::size_t a, std::size_t b) { return records[a] < records[b]; });
  NameVerdict clash;
  for (std::size_t group = 0; group < order.size();) {
    std::size_t end = group + 1;
    while (end < order.size() && records[order[end]].folded == records[order[group]].folded) ++end;
    const NameVerdict verdict = GroupFault(records, &order[group], order.data() + end);
    if (verdict.fault != NameFault::kNone &&
        (clash.fault == NameFault::kNone || verdict.entry < clash.entry))
      clash = verdict;
    group = end;
  }
  if (clash.fault != NameFault::kNone && (own.fault == NameFault::kNone || clash.entry < own.entry))
    return clash;
  return own;
}

bool MarksLink(std::uint32_t external_attributes) {
  constexpr std::uint32_t kUnixFileType = 0170000;
  constexpr std::uint32_t kUnixSymbolicLink = 0120000;
  constexpr std::uint32_t kReparsePoint = 0x400;
  return ((external_attributes >> 16) & kUnixFileType) == kUnixSymbolicLink ||
         (external_attributes & kReparsePoint) != 0;
}

FoldedIndex::FoldedIndex(const std::vector<std::string>& paths) {
  folded_.reserve(paths.size());
  for (const std::string& path : paths) folded_.push_back(FoldedName(path));
  order_ = base::SortedOrder(
      folded_.size(), [this](std::size_t a, std::size_t b) { return folded_[a] < folded_[b]; });
}

std::optional<std::size_t> FoldedIndex::Find(std::string_view path) const {
  const std::string name = FoldedName(path);
  const auto found = std::lower_bound(
      order_.begin(), order_.end(), name,
      [this](std::size_t at, const std::string& wanted) { return folded_[at] < wanted; });
  if (found == order_.end() || folded_[*found] != name) return std::nullopt;
  return *found;
}

}  // namespace install
