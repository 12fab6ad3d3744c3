/*
 * Composes the user-facing failure messages declared in the header, each as a UTF-8 string made by
 * joining fixed Chinese phrases with the paths, names and numbers the caller passes. Private
 * helpers give a drive's upper-case letter, turn byte counts into whole megabytes and list at most
 * three files followed by their total. Many texts end with one of two shared advice sentences,
 * kRunAgain or kDownloadAgain. No state is kept between calls.
 */
#include "install/failure_texts.h"

#include "base/decimal.h"
#include "base/failure.h"

namespace install {
namespace {

// The files listed by name before the rest are only counted.
constexpr std::size_t kFilesListed = 3;

constexpr char kRunAgain[] = "请重新运行安装程序。";
constexpr char kDownloadAgain[] = "请重新运行安装程序；如果仍然失败，请重新下载安装程序。";

// Keeps the first two characters and upper-cases a lowercase ASCII letter, so "d:\" gives "D:"; a
// root shorter than two characters comes back whole, and an empty one comes back empty.
std::string Drive(const std::string& disk_root) {
  std::string drive = disk_root.substr(0, 2);
  if (!drive.empty() && drive[0] >= 'a' && drive[0] <= 'z') drive[0] = char(drive[0] - 'a' + 'A');
  return drive;
}

// Whole megabytes: a need rounded up, free room rounded down, so that the figures never make
// the room look larger than it is.
std::string Megabytes(std::uint64_t bytes, bool round_up) {
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  // Adding one megabyte less a byte before dividing rounds up: 1,572,865 bytes needed gives 2 MB,
  // while the same count free gives 1 MB.
  return base::Decimal(
      static_cast<unsigned long>((bytes + (round_up ? kMegabyte - 1 : 0)) / kMegabyte));
}

// The first files, one a line (`aside`, when given, says where each one's copy lies), then how
// many there are in all.
std::string FileLines(const std::vector<std::string>& files,
                      const std::vector<std::string>* aside = nullptr) {
  std::string text;
  for (std::size_t i = 0; i < files.size() && i < kFilesListed; ++i) {
    text += files[i];
    // `aside` is indexed with the same i, so it must hold at least as many entries as are listed
    // here, up to three.
    if (aside) text += "（原来的文件在 " + (*aside)[i] + "）";
    text += '\n';
  }
  // Five files show the first three and then "……共 5 个文件"; exactly three files add no count line.
  if (files.size() > kFilesListed) text += "……共 " + base::Decimal(files.size()) + " 个文件\n";
  return text;
}

}  // namespace

std::string ExtractionFailedText(const std::string& cause) {
  std::string text = kExtractionFailedText;
  // An empty cause leaves the bare text with no trailing full-width colon.
  if (!cause.empty()) (text += "：") += cause;
  return text;
}

std::string ArchiveProgramRemovedCause(const char* file) {
  std::string text = "解压程序 ";
  text.append(file).append(
      " 被删除了，可能是杀毒软件所为。请在杀毒软件中允许本安装程序运行，再重新运行安装程序。");
  return text;
}

std::string ExtractionStatusCause(std::uint32_t status) {
  // Any status not named here falls through to the generic text below, which shows the number
  // itself.
  switch (status) {
    case 0:
      return std::string("解压程序结束了，但没有解出安装文件。") + kDownloadAgain;
    case 1:
      return std::string("有的文件没有解压成功。") + kRunAgain;
    case 2:
      return "解压时发生严重错误，安装包可能已损坏。请重新下载安装程序后再试。";
    case 7:
      return "解压命令有误。请联系软件供应商。";
    case 8:
      return "内存不足。请关闭其他程序后，再重新运行安装程序。";
    case 255:
      return std::string("解压被中止了。") + kRunAgain;
    // 9009 is the interpreter's status for a program it could not find, so it is treated as the
    // archive program having been removed.
    case 9009:
      return ArchiveProgramRemovedCause("7z.exe");
  }
  return "解压程序异常结束（代码 " + base::Decimal(status) + "）。" + kRunAgain;
}

std::string WrongFileCause(const std::string& path, FileFault fault) {
  std::string text = "文件 \"";
  text += path;
  // kHeld breaks out to the shared closing line, and so does any value that matches none of the
  // cases.
  switch (fault) {
    case FileFault::kMissing:
      return text + "\" 没有解压出来。" + kDownloadAgain;
    case FileFault::kIncomplete:
      return text + "\" 不完整。" + kDownloadAgain;
    case FileFault::kDamaged:
      return text + "\" 已损坏。" + kDownloadAgain;
    case FileFault::kHeld:
      break;
  }
  return text + "\" 正被其他程序使用。请关闭使用它的程序后，再重新运行安装程序。";
}

std::string DiskFullCause(const std::string& disk_root) {
  return "磁盘 " + Drive(disk_root) + " 已满。请清理磁盘空间后重新运行安装程序。";
}

std::string FolderGoneCause(const std::string& folder) {
  return "文件夹 \"" + folder + "\" 解压出来后又不见了，可能被其他程序删除或移走了。" + kRunAgain;
}

std::string LinkedFolderCause(const std::string& folder) {
  return "文件夹 \"" + folder +
         "\" 是指向别处的链接，安装程序不会往那里写文件。请删除这个链接后，再重新运行安装程序。";
}

std::string FilesInUseText(const std::vector<std::string>& paths,
                           const std::vector<std::string>& programs) {
  std::string text = "下列文件正在被其他程序使用，无法替换：\n" + FileLines(paths);
  // The programs are joined with the enumeration comma "、"; with none named, the whole line is
  // left out.
  if (!programs.empty()) {
    text += "使用它们的程序：";
    for (std::size_t i = 0; i < programs.size(); ++i) {
      if (i) text += "、";
      text += programs[i];
    }
    text += '\n';
  }
  return text +
         "请关闭这些程序（包括正在运行的本系统），再重新运行安装程序。安装程序没有改动任何文件。";
}

std::string MovedCodeText(const std::string& folder, const std::vector<std::string>& files) {
  return "安装文件夹里有不属于本系统的程序文件，为安全起见已把它们移到文件夹 \"" + folder +
         "\"：\n" + FileLines(files) + "如果确实需要其中的文件，请联系软件供应商。";
}

std::string NoRoomText(const std::string& disk_root, std::uint64_t need, std::uint64_t free) {
  return "磁盘 " + Drive(disk_root) + " 的空间不够：安装需要 " + Megabytes(need, true) +
         " MB，现在只有 " + Megabytes(free, false) +
         " MB 可用。请清理磁盘或选择其他磁盘，再重新运行安装程序。安装程序没有写入任何文件。";
}

std::string NotPutBackText(const std::vector<std::string>& originals,
                           const std::vector<std::string>& copies, const std::string& cause) {
  // Each listed original is shown with the entry at the same index in `copies`.
  std::string text =
      "原来安装的系统没能完全恢复，下列文件没能放回原处：\n" + FileLines(originals, &copies);
  if (!cause.empty()) text += "原因：" + cause + '\n';
  return text + "请重新运行安装程序，它会先把这些文件放回去；也可以自己把它们移回原处。";
}

std::string SetAsideLeftText(const std::string& folder) {
  // The general advice comes first, followed by the note that the set-aside files are put back
  // first.
  return "文件夹 \"" + folder + "\" 里还有上次安装留下的原来的文件。" + kRunAgain +
         "安装程序会先把它们放回原处。";
}

std::string SetAsideFolderFailedText(const std::string& folder) {
  return "无法创建文件夹 \"" + folder + "\"。" + kRunAgain;
}

}  // namespace install
