#include "install/payload_catalogue.h"

#include "base/decimal.h"
#include "base/failure.h"
#include "install/entry_names.h"

namespace install {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kCentralHeaderSize = 46;
constexpr std::uint64_t kEndRecordSize = 22;
constexpr std::uint64_t kMaxCommentSize = 0xffff;
constexpr std::uint16_t kFlagEncrypted = 1u << 0;
constexpr std::uint16_t kFlagUtf8Names = 1u << 11;
constexpr std::uint16_t kMethodStored = 0;
// Traditional ZIP encryption puts this many header bytes before an entry's data.
constexpr std::uint64_t kEncryptionHeaderSize = 12;

// Stands for the archive as a whole where Damaged takes an entry.
constexpr unsigned long kWholeArchive = ~0ul;

// What is wrong, with the entry at `index` named first (counted from 1) when it is one entry.
// The end record counts entries in 16 bits, so the number fits any unsigned long.
[[noreturn]] void Damaged(const char* what, unsigned long index = kWholeArchive) {
  std::string text = "安装包已损坏：";
  if (index != kWholeArchive) text.append("第 ").append(base::Decimal(index + 1)).append(" 个条目");
  text += what;
  throw base::Failure(std::move(text));
}

// Little-endian fields of the archive. Callers check every offset against the archive's end
// first; reading outside it anyway would throw rather than touch foreign memory.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}
  // Offsets are checked first, so they fit a size_t.
  std::uint16_t U16(std::size_t at) const {
    return static_cast<std::uint16_t>(Byte(at) | Byte(at + 1) << 8);
  }
  std::uint32_t U32(std::size_t at) const {
    return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
  }
  std::string_view Span(std::uint64_t at, std::uint64_t size) const {
    return bytes_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
  }

 private:
  std::uint32_t Byte(std::size_t at) const { return static_cast<unsigned char>(bytes_.at(at)); }
  std::string_view bytes_;
};

// The end record lies at the very end, followed only by its comment.
std::uint64_t FindEndRecord(const Fields& zip, std::uint64_t size) {
  if (size < kEndRecordSize) Damaged("文件太短，不是 ZIP 压缩包");
  const std::uint64_t lowest =
      size > kEndRecordSize + kMaxCommentSize ? size - kEndRecordSize - kMaxCommentSize : 0;
  for (std::uint64_t at = size - kEndRecordSize;; --at) {
    if (zip.U32(at) == kEndRecordSignature && at + kEndRecordSize + zip.U16(at + 20) == size)
      return at;
    if (at == lowest) Damaged("找不到中央目录的结束记录（压缩包不完整）");
  }
}

// The entry's local header and data must lie before the central directory.
void CheckLocalData(const Fields& zip, unsigned long index, std::uint64_t local,
                    std::uint64_t compressed, std::uint64_t directory) {
  if (local + kLocalHeaderSize > directory || zip.U32(local) != kLocalHeaderSignature)
    Damaged("的本地头位置不对", index);
  const std::uint64_t data = local + kLocalHeaderSize + zip.U16(local + 26) + zip.U16(local + 28);
  if (data + compressed > directory) Damaged("的数据超出了范围", index);
}

// The central directory: where it starts, where it ends (at the end record) and how many
// entries it holds, as the end record gives them.
struct Directory {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint16_t entries = 0;
};

Directory FindDirectory(const Fields& zip, std::uint64_t size) {
  const std::uint64_t end = FindEndRecord(zip, size);
  const std::uint16_t entries = zip.U16(end + 10);
  const std::uint64_t directory_size = zip.U32(end + 12);
  const std::uint64_t directory = zip.U32(end + 16);
  if (zip.U16(end + 4) != 0 || zip.U16(end + 6) != 0 || zip.U16(end + 8) != entries)
    Damaged("分卷压缩包不受支持");
  if (entries == 0xffff || directory_size == 0xffffffff || directory == 0xffffffff)
    Damaged("ZIP64 压缩包不受支持");
  if (directory + directory_size != end) Damaged("中央目录与结束记录不符");
  return {directory, end, entries};
}

}  // namespace

PayloadCatalogue ReadPayloadCatalogue(std::string_view archive) {
  const Fields zip(archive);
  const auto [directory, end, entries] = FindDirectory(zip, archive.size());

  // A place for every entry from the start, so that the lists never grow; the places of the
  // folders are dropped from the files at the end.
  PayloadCatalogue catalogue;
  std::vector<PayloadFile>& files = catalogue.files;
  files.resize(entries);
  catalogue.names.reserve(entries);
  std::size_t count = 0;
  std::uint64_t at = directory;
  for (unsigned long index = 0; index < entries; ++index) {
    if (at + kCentralHeaderSize > end || zip.U32(at) != kCentralHeaderSignature)
      Damaged("的目录记录缺失或损坏", index);
    const std::uint16_t flags = zip.U16(at + 8);
    const std::uint16_t method = zip.U16(at + 10);
    const std::uint32_t crc32 = zip.U32(at + 16);
    const std::uint64_t compressed = zip.U32(at + 20);
    const std::uint32_t uncompressed = zip.U32(at + 24);
    const std::uint64_t name_size = zip.U16(at + 28);
    const std::uint64_t record_size =
        kCentralHeaderSize + name_size + zip.U16(at + 30) + zip.U16(at + 32);
    const std::uint32_t attributes = zip.U32(at + 38);
    const std::uint64_t local = zip.U32(at + 42);
    if (at + record_size > end) Damaged("的目录记录超出了中央目录", index);
    if (name_size == 0) Damaged("没有名称", index);
    if (flags & kFlagUtf8Names) Damaged("的名称标为 UTF-8，而不是 GBK", index);
    // The archive program would make a link where the catalogue promises a file or folder.
    if (MarksLink(attributes)) Damaged("标为链接", index);
    CheckLocalData(zip, index, local, compressed, directory);
    const std::string_view name = zip.Span(at + kCentralHeaderSize, name_size);
    catalogue.names.emplace_back(name);
    at += record_size;
    if (name.back() == '/') continue;
    // A stored entry's data is the file itself, behind the encryption header if any.
    const std::uint64_t overhead = (flags & kFlagEncrypted) ? kEncryptionHeaderSize : 0;
    if (method == kMethodStored && compressed != uncompressed + overhead)
      Damaged("的大小前后矛盾", index);
    PayloadFile& file = files[count++];
    file.name.assign(name.data(), name.size());
    file.size = uncompressed;
    file.crc32 = crc32;
  }
  if (at != end) Damaged("中央目录的大小与条目不符");
  while (files.size() > count) files.pop_back();
  return catalogue;
}

namespace {

// Why a name is refused, after the entry's number and name.
const char* NameFaultReason(NameFault fault) {
  switch (fault) {
    case NameFault::kNone:
      break;
    case NameFault::kEmpty:
      return "没有名称";
    case NameFault::kAbsolute:
      return "是绝对路径";
    case NameFault::kDrive:
      return "带有盘符";
    case NameFault::kEmptyPart:
      return "的路径中有空的文件夹名";
    case NameFault::kDotPart:
      return "的路径中有 \".\" 或 \"..\"";
    case NameFault::kControlCharacter:
      return "的名称中有控制字符";
    case NameFault::kBackslash:
      return "的名称中有反斜杠";
    case NameFault::kReservedCharacter:
      return "的名称中有 Windows 不允许的字符（: < > \" | ? *）";
    case NameFault::kTrailingDotOrSpace:
      return "的名称以点或空格结尾";
    case NameFault::kDeviceName:
      return "的名称是 Windows 的设备名";
    case NameFault::kOutsideTopFolder:
      return "不在 duzozudiv 文件夹中";
    case NameFault::kTooLong:
      return "的路径超过了 Windows 允许的长度";
    case NameFault::kRepeated:
      return "重复";
    case NameFault::kCaseOnly:
      return "只有字母大小写不同";
    case NameFault::kFileAndFolder:
      return "同名，一个是文件，一个是文件夹";
  }
  return "";
}

}  // namespace

void CheckPayloadNames(const std::vector<std::string>& names, OperatingSystem& os) {
  std::vector<std::string> decoded;
  decoded.reserve(names.size());
  for (const std::string& name : names) {
    try {
      decoded.push_back(os.DecodeGbk(name));
    } catch (const base::Failure&) {
      Damaged("的名称不是有效的 GBK 文字", decoded.size());
    }
  }
  const NameVerdict verdict = CheckEntryNames(decoded);
  if (verdict.fault == NameFault::kNone) return;
  const char* why = NameFaultReason(verdict.fault);
  std::string what = " \"" + decoded[verdict.entry] + "\" ";
  if (IsClash(verdict.fault))
    what.append("与第 ")
        .append(base::Decimal(verdict.other + 1))
        .append(" 个条目 \"")
        .append(decoded[verdict.other])
        .append("\" ");
  Damaged((what + why).c_str(), verdict.entry);
}

}  // namespace install
