// The texts that tell the user why an installation stopped and what to do, each composed here
// and nowhere else. UTF-8, plain Chinese.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace install {

// Shown whenever the extraction is found to have failed; a cause follows after a colon.
inline constexpr char kExtractionFailedText[] = "解压安装文件失败";

// How an extracted file differs from the payload's catalogue.
enum class FileFault {
  kMissing,
  kIncomplete,  // another size
  kDamaged,     // the right size, other bytes
  kHeld,        // cannot be read: another program holds it
};

// "解压安装文件失败", followed by the cause after a colon when there is one.
std::string ExtractionFailedText(const std::string& cause = {});

// Causes of a failed extraction.
// The archive program (its file name) was removed or changed before it could run.
std::string ArchiveProgramRemovedCause(const char* file);
// The command interpreter's exit status: the archive program's own, 9009 for a program that
// was not found.
std::string ExtractionStatusCause(std::uint32_t status);
std::string WrongFileCause(const std::string& path, FileFault fault);
// "d:\" gives "D:".
std::string DiskFullCause(const std::string& disk_root);
// The extracted folder was there and is gone.
std::string FolderGoneCause(const std::string& folder);
// A folder the files go through is a link to somewhere else.
std::string LinkedFolderCause(const std::string& folder);
// The extraction gave no sign of ending within the waits' bounds.
inline constexpr char kExtractionTooLongCause[] =
    "解压用了太长时间仍未完成。请关闭其他程序后，再重新运行安装程序。";

// Files of an earlier installation that cannot be replaced now, with the programs holding them
// where the system can name them.
std::string FilesInUseText(const std::vector<std::string>& paths,
                           const std::vector<std::string>& programs);
// Too little room on the disk; sizes in bytes, shown in MB.
std::string NoRoomText(const std::string& disk_root, std::uint64_t need, std::uint64_t free);
// A second copy of the installer found no window of the first to bring forward.
inline constexpr char kAlreadyRunningText[] = "安装程序已经在运行，请在已打开的安装窗口中继续。";

}  // namespace install
