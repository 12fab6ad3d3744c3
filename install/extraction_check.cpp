#include "install/extraction_check.h"

#include "install/failure.h"

namespace install {
namespace {

// Pending events are handled at least this often while the files are read.
constexpr std::uint64_t kPumpEveryMs = 50;

struct ExpectedFile {
  std::string path;
  std::uint64_t size = 0;
  std::uint32_t crc32 = 0;
  bool right = false;
};

// What one pass saw; any difference from the pass before counts as progress.
struct Seen {
  std::size_t right = 0;
  std::size_t present = 0;
  std::uint64_t bytes = 0;
  bool operator==(const Seen&) const = default;
};

// A payload lists a folder's files together, so the folder is most often the one added last.
void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  for (std::size_t i = folders.size(); i-- > 0;)
    if (folders[i] == folder) return;
  folders.push_back(folder);
}

// The archive program names each file by its GBK name under the output folder, with '/' as
// '\'. A name that could land elsewhere (a parent step, a drive) is refused outright.
void FindPath(const std::string& target, const std::string& name, OperatingSystem& os,
              std::vector<std::string>& folders, std::string& path) {
  std::string decoded;
  try {
    decoded = os.DecodeGbk(name);
  } catch (const Failure&) {
    ExtractionFailed("安装包中有无效的文件名");
  }
  path = target;
  std::string_view rest = decoded;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part.empty() || part == "." || part == ".." ||
        part.find_first_of("\\:") != std::string_view::npos)
      ExtractionFailed("安装包中有不安全的文件名");
    path.append(part.data(), part.size());
    if (slash == std::string_view::npos) return;
    path += '\\';
    AddFolder(folders, path);
    rest.remove_prefix(slash + 1);
  }
}

class Check {
 public:
  Check(const std::vector<PayloadFile>& files, const std::string& target, EventPump& window,
        OperatingSystem& os)
      : window_(window), os_(os), files_(files.size()) {
    folders_.push_back(target);
    for (std::size_t i = 0; i < files.size(); ++i) {
      FindPath(target, files[i].name, os, folders_, files_[i].path);
      files_[i].size = files[i].size;
      files_[i].crc32 = files[i].crc32;
    }
  }

  bool Done(const Seen& seen) const { return seen.right == files_.size(); }

  Seen Pass() {
    for (const std::string& folder : folders_)
      if (os_.IsLink(folder)) ExtractionFailed();
    Seen seen;
    std::uint64_t pumped = os_.Milliseconds();
    for (ExpectedFile& file : files_) {
      if (file.right) {
        Count(file.size, seen);
        ++seen.right;
      } else {
        Look(file, seen);
      }
      // Reading tens of megabytes takes a moment; the window keeps answering meanwhile.
      if (os_.Milliseconds() - pumped >= kPumpEveryMs) {
        window_.ProcessMessages();
        pumped = os_.Milliseconds();
      }
    }
    return seen;
  }

 private:
  // Only a file of the full size is read: one still being written would be read in vain.
  void Look(ExpectedFile& file, Seen& seen) {
    const std::optional<std::uint64_t> size = os_.FileSize(file.path);
    if (!size) return;
    Count(*size, seen);
    if (*size != file.size) return;
    const std::optional<FileDigest> digest = os_.ReadDigest(file.path);
    file.right = digest && digest->size == file.size && digest->crc32 == file.crc32;
    if (file.right) ++seen.right;
  }

  static void Count(std::uint64_t size, Seen& seen) {
    ++seen.present;
    seen.bytes += size;
  }

  EventPump& window_;
  OperatingSystem& os_;
  std::vector<std::string> folders_;  // each folder the files lie in, once
  std::vector<ExpectedFile> files_;   // made at its full size: it never grows
};

}  // namespace

void ExtractionFailed(const char* reason) {
  std::string text = kExtractionFailedText;
  if (reason) (text += "：") += reason;
  throw Failure(std::move(text));
}

void AwaitExtractedFiles(const std::vector<PayloadFile>& files, const std::string& target,
                         EventPump& window, OperatingSystem& os) {
  Check check(files, target, window, os);
  const std::uint64_t start = os.Milliseconds();
  std::uint64_t changed = start;
  Seen last = check.Pass();
  while (!check.Done(last)) {
    const std::uint64_t now = os.Milliseconds();
    if (now - changed >= kCheckStallMs || now - start >= kCheckLimitMs) ExtractionFailed();
    os.Sleep(kCheckIntervalMs);
    window.ProcessMessages();
    const Seen seen = check.Pass();
    if (!(seen == last)) changed = os.Milliseconds();
    last = seen;
  }
}

}  // namespace install
