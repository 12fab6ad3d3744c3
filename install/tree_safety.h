// Whether what an earlier installation left below the target folder may stay while the
// installer extracts there and starts the application as administrator. Decided from what was
// observed, so that the rule can be checked on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "install/folder_safety.h"

namespace install {

// One entry below the target folder, as a walk that never follows links saw it.
struct TreeEntry {
  std::string path;  // in full; a folder's ends in '\'
  bool folder = false;
  bool link = false;  // a reparse point that leads elsewhere (LeadsElsewhere)
  // How many names the file has: more than one are hard links, each another name of the same
  // file. Counted only by ListFolder.
  std::uint32_t names = 1;
};

// Whether a reparse point with this tag leads a name elsewhere: only name surrogates do
// (junctions, symbolic links and their kin). Deduplicated, compressed and cloud-placeholder
// files are reparse points too, and ordinary files. A system that tells no tag (0) is taken at
// its word that the entry is a reparse point, and so a link.
bool LeadsElsewhere(std::uint32_t reparse_tag);

// Whether the name could be run or loaded as code beside the application: a program, a library,
// a script, a redirection (".local", file or folder) or a manifest.
bool CouldRunAsCode(std::string_view name);

// Refuses a link anywhere, through which the archive program would write elsewhere, and a file
// with another name somewhere, whose security and bytes are also that other file's. The reason
// names the entry by its path below `target`.
FolderVerdict JudgeTree(const std::string& target, const std::vector<TreeEntry>& entries);

// The files among `entries` below the folder `below` that could run as code and that are not among
// `kept` (full paths: the payload's files and what the installer writes there). Whoever wrote one,
// it must not stay where the application runs as administrator.
std::vector<std::string> StrayCode(const std::vector<TreeEntry>& entries,
                                   const std::vector<std::string>& kept, const std::string& below);

}  // namespace install
