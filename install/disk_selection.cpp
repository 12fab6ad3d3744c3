/*
 * Picks the install disk's root, from the box text or by probing drive letters, and checks that a
 * root has the plain form of a drive letter.
 */
#include "install/disk_selection.h"

#include "base/ascii.h"

namespace install {

// One string serves every disk; only its letter changes.
std::string GetDefaultDisk(OperatingSystem& os) {
  std::string disk = "c:\\";
  for (char letter : {'d', 'e', 'f', 'g'}) {
    disk[0] = letter;
    if (os.DirectoryExists(disk)) return disk;
  }
  disk[0] = 'c';
  return disk;
}

std::string ResolveDiskRoot(OperatingSystem& os, const std::string& box_text) {
  std::string disk_root = GetDefaultDisk(os);
  if (!box_text.empty()) {
    auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t first = 0, last = box_text.size();
    while (first < last && is_blank(box_text[first])) ++first;
    while (last > first && is_blank(box_text[last - 1])) --last;
    disk_root = std::string_view(box_text).substr(first, last - first);
  }
  return disk_root;
}

bool IsValidDiskRoot(const std::string& disk_root) {
  // The length is checked first so that the three indexes below stay in range; "d:\x" fails here.
  if (disk_root.size() != 3) return false;
  // Lower and upper case both pass, so "d:\" and "D:\" are each valid.
  const char letter = base::AsciiUpper(disk_root[0]);
  return letter >= 'A' && letter <= 'Z' && disk_root[1] == ':' && disk_root[2] == '\\';
}

}  // namespace install
