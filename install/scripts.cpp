#include "install/scripts.h"

#include "install/catalogue.h"

namespace install {

// Each script is built line by line: a list of several lines at once would copy every line.
std::vector<std::string> ExtractionScript(const std::string& disk_root) {
  const std::string target = TargetFolder(disk_root);
  std::vector<std::string> lines;
  lines.push_back(std::string(disk_root, 0, 2));
  lines.push_back("cd " + target);
  // Two spaces before the archive name, none between -o and the folder: the archive program
  // takes the line as it stands.
  lines.push_back("7z x -tzip -y -p862  duzozudiv.7z -o" + target);
  return lines;
}

std::vector<std::string> SecondScript(const std::string& disk_root) {
  std::vector<std::string> lines;
  lines.push_back(std::string(disk_root, 0, 2));
  lines.push_back("cd " + ExtractedFolder(disk_root));
  return lines;
}

std::string ScriptBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  return bytes;
}

}  // namespace install
