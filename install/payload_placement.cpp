#include "install/payload_placement.h"

#include <string_view>

#include "base/failure.h"
#include "install/entry_names.h"
#include "install/failure_texts.h"

namespace install {
namespace {

[[noreturn]] void Refuse(const char* cause) { throw base::Failure(ExtractionFailedText(cause)); }

// A payload lists a folder's files together, so the folder is most often the one added last.
void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  for (std::size_t i = folders.size(); i-- > 0;)
    if (folders[i] == folder) return;
  folders.push_back(folder);
}

std::string FindPath(const std::string& target, const std::string& name, OperatingSystem& os,
                     std::vector<std::string>& folders) {
  std::string decoded;
  try {
    decoded = os.DecodeGbk(name);
  } catch (const base::Failure&) {
    Refuse("安装包中有无效的文件名");
  }
  if (EntryNameFault(decoded) != NameFault::kNone) Refuse("安装包中有不安全的文件名");
  std::string path = target;
  std::string_view rest = decoded;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    path.append(part.data(), part.size());
    if (slash == std::string_view::npos) return path;
    path += '\\';
    AddFolder(folders, path);
    rest.remove_prefix(slash + 1);
  }
}

}  // namespace

PayloadPlacement PlacePayload(const PayloadCatalogue& catalogue, const std::string& target,
                              OperatingSystem& os) {
  PayloadPlacement placement;
  placement.folders.push_back(target);
  placement.files.reserve(catalogue.files.size());
  for (const PayloadFile& file : catalogue.files)
    placement.files.push_back(
        {FindPath(target, file.name, os, placement.folders), file.size, file.crc32});
  // A folder entry, empty folders included: its name ends with '/', so the folder itself is
  // added on the way.
  for (const std::string& name : catalogue.names)
    if (!name.empty() && name.back() == '/') FindPath(target, name, os, placement.folders);
  return placement;
}

}  // namespace install
