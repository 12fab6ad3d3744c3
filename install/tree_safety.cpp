#include "install/tree_safety.h"

#include <algorithm>

#include "base/ascii.h"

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

// Windows compares names without regard to letter case.
bool SamePath(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return base::AsciiUpper(x) == base::AsciiUpper(y);
         });
}

std::string Below(const std::string& target, const std::string& path) {
  return path.starts_with(target) ? path.substr(target.size()) : path;
}

}  // namespace

bool CouldRunAsCode(std::string_view name) {
  // Windows ignores trailing dots and spaces: "a.dll." is loaded as "a.dll".
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  const std::string upper = base::AsciiUpper(std::string(name));
  return std::any_of(std::begin(kCodeExtensions), std::end(kCodeExtensions),
                     [&](std::string_view extension) { return upper.ends_with(extension); });
}

bool NeedsOwner(const TreeEntry& entry, const std::vector<std::string>& payload) {
  const std::string_view name = LastPart(entry.path);
  if (entry.link || !CouldRunAsCode(name)) return false;
  // A folder is code only as a ".local" redirection.
  if (entry.folder) return base::AsciiUpper(std::string(name)).ends_with(".LOCAL");
  return std::none_of(payload.begin(), payload.end(),
                      [&](const std::string& file) { return SamePath(file, entry.path); });
}

FolderVerdict JudgeTree(const std::string& target, const std::vector<TreeEntry>& entries,
                        const std::vector<std::string>& payload, bool keeps_access_control) {
  for (const TreeEntry& entry : entries)
    if (entry.link)
      return {false, "其中的 \"" + Below(target, entry.path) + "\" 是指向别处的链接（重解析点）"};
  if (!keeps_access_control) return {};
  for (const TreeEntry& entry : entries)
    if (NeedsOwner(entry, payload) && !(entry.owner && TrustedOwner(*entry.owner)))
      return {false, "其中的 \"" + Below(target, entry.path) +
                         "\" 不是安装包里的文件，却可能被当作程序运行，而它的所有者不是管理员、"
                         "系统或当前用户"};
  return {};
}

}  // namespace install
