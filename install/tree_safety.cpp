/*
 * Judges a folder tree already on disk before it is changed. A listing of TreeEntry records is
 * refused at its first link or multiply-named file, and code files below a folder that are missing
 * from a kept list are picked out. A file counts as code by its extension alone.
 */
#include "install/tree_safety.h"

#include <optional>

#include "base/ascii.h"
#include "install/entry_names.h"

namespace install {
namespace {

constexpr std::string_view kCodeExtensions[] = {".EXE", ".DLL", ".COM",   ".BAT",
                                                ".CMD", ".OCX", ".CPL",   ".SCR",
                                                ".SYS", ".DRV", ".LOCAL", ".MANIFEST"};

// The last part of a path, a folder's without its trailing '\'.
std::string_view LastPart(std::string_view path) {
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A path outside the target is returned whole.
std::string Below(const std::string& target, const std::string& path) {
  return path.starts_with(target) ? path.substr(target.size()) : path;
}

}  // namespace

bool LeadsElsewhere(std::uint32_t reparse_tag) {
  constexpr std::uint32_t kNameSurrogate = 0x20000000;
  // The name-surrogate bit marks tags such as junctions and symbolic links. A tag of 0 is counted
  // as leading elsewhere too.
  return reparse_tag == 0 || (reparse_tag & kNameSurrogate);
}

bool CouldRunAsCode(std::string_view name) {
  // Windows ignores trailing dots and spaces: "a.dll." is loaded as "a.dll".
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  // Upper-cased, so ".dll" and ".Dll" both match ".DLL". Only the ending is compared, so
  // "a.txt.exe" counts as code.
  const std::string upper = base::AsciiUpper(std::string(name));
  for (std::string_view extension : kCodeExtensions)
    if (upper.ends_with(extension)) return true;
  return false;
}

FolderVerdict JudgeTree(const std::string& target, const std::vector<TreeEntry>& entries) {
  for (const TreeEntry& entry : entries) {
    if (entry.link)
      return {false, "其中的 \"" + Below(target, entry.path) + "\" 是指向别处的链接（重解析点）"};
    // Only files are tested for other names; a folder's count is not looked at.
    if (!entry.folder && entry.names > 1)
      return {false, "其中的 \"" + Below(target, entry.path) +
                         "\" 还有别的名字（硬链接），改动它也会改动别处的同一个文件"};
  }
  return {};
}

std::vector<std::string> StrayCode(const std::vector<TreeEntry>& entries,
                                   const std::vector<std::string>& kept, const std::string& below) {
  std::vector<std::string> stray;
  std::optional<FoldedIndex> known;  // made for the first code file: most trees have few
  for (const TreeEntry& entry : entries) {
    // Folders, links and anything outside `below` are skipped, and so are names without a code
    // extension.
    if (entry.folder || entry.link || !entry.path.starts_with(below) ||
        !CouldRunAsCode(LastPart(entry.path)))
      continue;
    if (!known) known.emplace(kept);
    // Each code file found is looked up in the index of kept paths. One absent from it is stray.
    if (!known->Find(entry.path)) stray.push_back(entry.path);
  }
  return stray;
}

}  // namespace install
