/*
 * Checks the exact user-facing failure texts the installer builds, one table row per text. Each
 * row's text is computed by the installer's functions when the table is built; the single
 * parameterised test compares it with the expected Chinese message. PrintTo and the name generator
 * label each case by its name.
 */
#include "install/failure_texts.h"

#include <gtest/gtest.h>

namespace {

using install::FileFault;

// One row: name labels the case, text is what the installer produced, expected is the exact
// message it must equal.
struct Text {
  const char* name;
  std::string text;
  std::string expected;
};

// gtest uses this to describe a parameter, so a failing case is reported by its name; EXPECT_EQ
// still prints both strings.
void PrintTo(const Text& value, std::ostream* out) { *out << value.name; }

class TextTest : public ::testing::TestWithParam<Text> {};

TEST_P(TextTest, SaysTheCauseAndWhatToDo) { EXPECT_EQ(GetParam().text, GetParam().expected); }

// A file below the target folder, used by every file cause so each expected message shows it
// quoted as given.
const std::string kPath = "d:\\duzozudiv\\duzozudiv\\a.exe";
// Exit status 9009 must give the same words as a removed archive library, here with 7z.exe as the
// removed program.
const std::string kRemoved =
    "解压程序 7z.exe 被删除了，可能是杀毒软件所为。请在杀毒软件中允许本安装程序运行，再重新运行"
    "安装程序。";

// Names double as test names, so each must be unique and use only letters and digits. In NoRoom,
// 40 MiB plus one byte rounds up to 41 MB and 3 MiB less one byte rounds down to 2 MB; DiskFull
// shows "e:\\" as drive "E:".
INSTANTIATE_TEST_SUITE_P(
    Table, TextTest,
    ::testing::Values(
        Text{"Bare", install::ExtractionFailedText(), "解压安装文件失败"},
        Text{"WithCause", install::ExtractionFailedText("原因"), "解压安装文件失败：原因"},
        Text{"LibraryRemoved", install::ArchiveProgramRemovedCause("7z.dll"),
             "解压程序 7z.dll 被删除了，可能是杀毒软件所为。请在杀毒软件中允许本安装程序运行，"
             "再重新运行安装程序。"},
        Text{"Status0", install::ExtractionStatusCause(0),
             "解压程序结束了，但没有解出安装文件。请重新运行安装程序；如果仍然失败，请重新下载安"
             "装程序。"},
        Text{"Status1", install::ExtractionStatusCause(1),
             "有的文件没有解压成功。请重新运行安装程序。"},
        Text{"Status2", install::ExtractionStatusCause(2),
             "解压时发生严重错误，安装包可能已损坏。请重新下载安装程序后再试。"},
        Text{"Status7", install::ExtractionStatusCause(7), "解压命令有误。请联系软件供应商。"},
        Text{"Status8", install::ExtractionStatusCause(8),
             "内存不足。请关闭其他程序后，再重新运行安装程序。"},
        Text{"Status255", install::ExtractionStatusCause(255),
             "解压被中止了。请重新运行安装程序。"},
        Text{"StatusNotFound", install::ExtractionStatusCause(9009), kRemoved},
        Text{"StatusUnknown", install::ExtractionStatusCause(3221225477u),
             "解压程序异常结束（代码 3221225477）。请重新运行安装程序。"},
        Text{"Missing", install::WrongFileCause(kPath, FileFault::kMissing),
             "文件 \"" + kPath +
                 "\" 没有解压出来。请重新运行安装程序；如果仍然失败，请重新下载安装程序。"},
        Text{"Incomplete", install::WrongFileCause(kPath, FileFault::kIncomplete),
             "文件 \"" + kPath +
                 "\" 不完整。请重新运行安装程序；如果仍然失败，请重新下载安装程序。"},
        Text{"Damaged", install::WrongFileCause(kPath, FileFault::kDamaged),
             "文件 \"" + kPath +
                 "\" 已损坏。请重新运行安装程序；如果仍然失败，请重新下载安装程序。"},
        Text{"Held", install::WrongFileCause(kPath, FileFault::kHeld),
             "文件 \"" + kPath + "\" 正被其他程序使用。请关闭使用它的程序后，再重新运行安装程序。"},
        Text{
            "FolderGone", install::FolderGoneCause("d:\\duzozudiv\\duzozudiv\\"),
            "文件夹 \"d:\\duzozudiv\\duzozudiv\\\" 解压出来后又不见了，可能被其他程序删除或移走了。"
            "请重新运行安装程序。"},
        Text{"DiskFull", install::DiskFullCause("e:\\"),
             "磁盘 E: 已满。请清理磁盘空间后重新运行安装程序。"},
        Text{"OneFileInUse", install::FilesInUseText({kPath}, {}),
             "下列文件正在被其他程序使用，无法替换：\n" + kPath +
                 "\n请关闭这些程序（包括正在运行的本系统），再重新运行安装程序。安装程序没有改动任"
                 "何文件。"},
        // The first three by path, the rest counted; the programs where the system names them.
        Text{
            "ManyFilesInUse",
            install::FilesInUseText({"a", "b", "c", "d", "e"}, {"客户端", "服务器"}),
            "下列文件正在被其他程序使用，无法替换：\na\nb\nc\n……共 5 个文件\n使用它们的程序：客户端"
            "、服务器\n请关闭这些程序（包括正在运行的本系统），再重新运行安装程序。安装程序没有改"
            "动任何文件。"},
        // The need rounded up, the free room down.
        Text{"NoRoom", install::NoRoomText("d:\\", 40 * 1048576 + 1, 3 * 1048576 - 1),
             "磁盘 D: 的空间不够：安装需要 41 MB，现在只有 2 MB 可用。请清理磁盘或选择其他磁盘，再"
             "重新运行安装程序。安装程序没有写入任何文件。"}),
    [](const ::testing::TestParamInfo<Text>& info) { return info.param.name; });

}  // namespace
