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

// The installer ended the extraction itself: the session or the installer was ending.
inline constexpr char kExtractionEndedCause[] = "安装被中止了。请重新运行安装程序。";

// Files of an earlier installation that cannot be replaced now, with the programs holding them
// where the system can name them.
std::string FilesInUseText(const std::vector<std::string>& paths,
                           const std::vector<std::string>& programs);
// Too little room on the disk; sizes in bytes, shown in MB.
std::string NoRoomText(const std::string& disk_root, std::uint64_t need, std::uint64_t free);
// The two stops before anything is written that name no cause of the system's.
inline constexpr char kFolderFailedText[] = "创建目录失败";
inline constexpr char kInvalidDiskText[] = "安装盘无效";
// The installer's own file differs from what was built: damaged on the way to the user.
inline constexpr char kDamagedInstallerText[] =
    "安装程序文件已损坏（可能没有下载完整）。请重新下载安装程序，再运行。安装程序没有改动任何文件"
    "。";
// Added to the message of a failed upgrade once every replaced file is back.
inline constexpr char kEarlierRestoredText[] = "原来安装的系统已经恢复，可以继续使用。";
// The first message of a run that found what an earlier run, ended half-way, had set aside.
inline constexpr char kEndedRunRestoredText[] =
    "上次安装没有完成（安装程序被中途关闭，或者电脑断电了）。原来安装的系统已经恢复，"
    "可以继续使用。现在重新安装新版本。";
// Files of the earlier installation that could not be put back, where each one's copy lies, and
// the system's reason for the first.
std::string NotPutBackText(const std::vector<std::string>& originals,
                           const std::vector<std::string>& copies, const std::string& cause);
// The folder for the replaced files could not be made; nothing was written over.
std::string SetAsideFolderFailedText(const std::string& folder);
// The folder still holds files an earlier run set aside, found only as they were to be used.
std::string SetAsideLeftText(const std::string& folder);
// Said after a complete installation: code files that were no part of it (`files`, below the
// target folder) were moved into `folder`, where nothing runs them.
std::string MovedCodeText(const std::string& folder, const std::vector<std::string>& files);
// A second copy of the installer found no window of the first to bring forward.
inline constexpr char kAlreadyRunningText[] = "安装程序已经在运行，请在已打开的安装窗口中继续。";

}  // namespace install
