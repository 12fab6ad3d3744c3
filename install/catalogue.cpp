/*
 * Composes the install folders from a disk root by appending fixed folder names, and names the
 * disk's launcher resource.
 */
#include "install/catalogue.h"

#include "base/ascii.h"

namespace install {

std::string TargetFolder(const std::string& disk_root) { return disk_root + "duzozudiv\\"; }

std::string ExtractedFolder(const std::string& disk_root) {
  std::string folder = TargetFolder(disk_root);
  folder += "duzozudiv\\";
  return folder;
}

InstallFolders FoldersOn(const std::string& disk_root) {
  return {disk_root, TargetFolder(disk_root), ExtractedFolder(disk_root)};
}

std::string InstallResourceName(const std::string& disk_root) {
  std::string name = "?INSTALL";
  // For "d:\" the name becomes "DINSTALL"; an empty root puts a zero byte first.
  name.front() = base::AsciiUpper(disk_root.empty() ? '\0' : disk_root.front());
  return name;
}

}  // namespace install
