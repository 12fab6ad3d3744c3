// Whether what an earlier installation left below the target folder may stay while the
// installer extracts there and starts the application as administrator. Decided from what was
// observed, so that the rule can be checked on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/folder_safety.h"

namespace install {

// One entry below the target folder, as a walk that never follows links saw it.
struct TreeEntry {
  std::string path;  // in full; a folder's ends in '\'
  bool folder = false;
  bool link = false;  // a reparse point (junction, symbolic link, mount point)
  // Read only for what NeedsOwner names.
  std::optional<FolderOwner> owner;
};

// Whether the name could be run or loaded as code beside the application: a program, a library,
// a script, a redirection (".local", file or folder) or a manifest.
bool CouldRunAsCode(std::string_view name);

// Whether the entry's owner decides: code that the payload does not hold (`payload`, the full
// paths of its files, as PlacePayload gives them) and that is no link.
bool NeedsOwner(const TreeEntry& entry, const std::vector<std::string>& payload);

// Refuses a link anywhere, through which the archive program would write elsewhere, and code
// the payload does not hold whose owner is not trusted (when the volume keeps owners). Data files
// of other owners stay: the application's users keep their data there. The reason names the
// entry by its path below `target`.
FolderVerdict JudgeTree(const std::string& target, const std::vector<TreeEntry>& entries,
                        const std::vector<std::string>& payload, bool keeps_access_control);

}  // namespace install
