/*
 * Checks an installer payload ZIP archive in stages, with CheckPayload as the driver. One pass
 * over the reader's entries checks each entry's host, name flag, GBK name and link attributes,
 * plus encryption, method and password check byte for files. The same pass collects the decoded
 * names and the raw names keyed by their flag. The names are then judged together, the required
 * entries are looked up, and only then is every file fully decrypted and inflated. A failure
 * throws PayloadRejected, or ZipFormatError from reading, with a one-line reason.
 */
#include "payload_check.h"

#include <cstdio>
#include <fstream>
#include <set>

#include "gbk.h"
#include "zip_cipher.h"
#include "zip_reader.h"

namespace payload {
namespace {

// 7-Zip names the files it extracts as the installer expects only when it reads each name as
// GBK: an entry made on MS-DOS, without the UTF-8 flag, named in valid GBK. Returns the name as
// Windows decodes it.
std::string CheckName(const ZipEntry& entry) {
  // The host is checked first, so an entry made elsewhere is reported with the --fix-host mend
  // even when its name would also fail the later checks.
  if (entry.Host() != zip::kHostMsDos) {
    throw PayloadRejected("entry " + entry.QuotedName() + " was made on host " +
                          std::to_string(entry.Host()) +
                          ", not MS-DOS (0), so 7-Zip would garble its name; "
                          "make_sample_payload --fix-host writes a mended copy");
  }
  if (entry.HasUtf8Name()) {
    throw PayloadRejected("entry " + entry.QuotedName() +
                          " has a name flagged as UTF-8; names must be GBK");
  }
  try {
    // GbkToUtf8 throws std::runtime_error on bytes it cannot convert, such as a lone lead byte;
    // that becomes a rejection naming the entry.
    return GbkToUtf8(entry.name);
  } catch (const std::runtime_error&) {
    throw PayloadRejected("entry " + entry.QuotedName() + " has a name that is not valid GBK");
  }
}

// 7-Zip makes a link of an entry so marked, where the installer's catalogue promises a file.
void CheckAttributes(const ZipEntry& entry) {
  if (install::MarksLink(entry.external_attributes)) {
    // "0x" plus eight hex digits plus the terminator is 11 bytes, well within 16.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(entry.external_attributes));
    throw PayloadRejected("entry " + entry.QuotedName() +
                          " is marked as a link (external attributes " + hex + ")");
  }
}

// The names as Windows decodes them, each against the rules and against those before it.
void CheckNames(const std::vector<ZipEntry>& entries, const std::vector<std::string>& names) {
  // The names were pushed in entry order, so the verdict's indexes select the same entry in both
  // vectors; verdict.other is the earlier entry of a clash.
  const install::NameVerdict verdict = install::CheckEntryNames(names);
  if (verdict.fault == install::NameFault::kNone) return;
  std::string reason = "entry " + entries[verdict.entry].QuotedName() + ' ';
  reason += NameFaultReason(verdict.fault);
  if (verdict.fault == install::NameFault::kTooLong) {
    // For example, "duzozudiv/" followed by 240 letters reports 263 UTF-16 units against the 259
    // allowed.
    reason += ": " + std::to_string(install::WindowsPathLength(names[verdict.entry])) +
              " UTF-16 units under " + install::kMeasuredTargetFolder + ", where Windows allows " +
              std::to_string(install::kMaxPath - 1);
  }
  if (install::IsClash(verdict.fault)) {
    reason += ": entry " + entries[verdict.other].QuotedName();
  }
  throw PayloadRejected(reason);
}

// The whole entry decrypted, inflated and checked against its size and CRC-32, so that no
// damaged entry is found first on a user's machine.
void CheckData(ZipReader& reader, const ZipEntry& entry, std::string_view password) {
  try {
    // The extracted bytes are discarded; only the size and CRC-32 verification inside Extract
    // matters, and its ZipFormatError becomes a rejection.
    reader.Extract(entry, password);
  } catch (const ZipFormatError& e) {
    throw PayloadRejected(std::string("damaged archive: ") + e.what());
  }
}

void CheckMethod(const ZipEntry& entry) {
  // Any other method, for instance 12 (bzip2), is refused even though the entry data might be
  // intact.
  if (entry.method != static_cast<std::uint16_t>(Method::kStored) &&
      entry.method != static_cast<std::uint16_t>(Method::kDeflated)) {
    throw PayloadRejected("entry " + entry.QuotedName() + " uses compression method " +
                          std::to_string(entry.method) + "; only stored (0) and deflated (8)");
  }
}

void CheckEncryption(ZipReader& reader, const ZipEntry& entry, std::string_view password) {
  if (!entry.IsEncrypted()) {
    throw PayloadRejected("entry " + entry.QuotedName() + " is not encrypted");
  }
  if ((entry.flags & zip::kFlagStrongEncryption) != 0 || entry.method == zip::kMethodAes) {
    throw PayloadRejected("entry " + entry.QuotedName() +
                          " uses AES or strong encryption; traditional ZIP encryption is "
                          "required");
  }
  CheckMethod(entry);
  // A result shorter than the header means the entry's data ends early. That is reported as damage
  // (ZipFormatError) rather than a rejection and is not caught here.
  std::string header = reader.ReadStoredPrefix(entry, kEncryptionHeaderSize);
  if (header.size() < kEncryptionHeaderSize) {
    throw ZipFormatError("damaged ZIP archive: " + entry.QuotedName() +
                         " is too short for its encryption header");
  }
  ZipCipher(password).Decrypt(header);
  // With a data descriptor the CRC is unknown while writing, so writers use the time instead.
  const auto expected = static_cast<unsigned char>(
      (entry.flags & zip::kFlagDataDescriptor) != 0 ? entry.stamp.time >> 8 : entry.crc >> 24);
  // Only one byte is compared, so this check alone cannot prove the password; a wrong one that
  // slips past still fails when CheckData decrypts the whole entry.
  if (static_cast<unsigned char>(header.back()) != expected) {
    throw PayloadRejected("wrong password for entry " + entry.QuotedName() +
                          " (encryption header check failed)");
  }
}

}  // namespace

// Gives the phrase that follows the quoted entry name; kNone, and any value outside the enum,
// gives an empty string.
std::string_view NameFaultReason(install::NameFault fault) {
  using install::NameFault;
  switch (fault) {
    case NameFault::kNone:
      break;
    case NameFault::kEmpty:
      return "has an empty name";
    case NameFault::kAbsolute:
      return "is an absolute path";
    case NameFault::kDrive:
      return "begins with a drive letter";
    case NameFault::kEmptyPart:
      return "has an empty folder name";
    case NameFault::kDotPart:
      return "has a \".\" or \"..\" part";
    case NameFault::kControlCharacter:
      return "holds a control character";
    case NameFault::kBackslash:
      return "holds a backslash, which Windows takes for a folder separator";
    case NameFault::kReservedCharacter:
      return "holds a character Windows does not allow in names (: < > \" | ? *)";
    case NameFault::kTrailingDotOrSpace:
      return "has a part ending in a dot or a space, which Windows drops";
    case NameFault::kDeviceName:
      return "has a part that Windows takes for a device (CON, PRN, AUX, NUL, COM0-9, LPT0-9)";
    case NameFault::kOutsideTopFolder:
      return "lies outside the top folder \"duzozudiv/\"";
    case NameFault::kTooLong:
      return "makes a path longer than Windows allows";
    case NameFault::kRepeated:
      return "repeats an earlier entry";
    case NameFault::kCaseOnly:
      return "differs from an earlier entry only in letter case, and Windows would make one of "
             "the two";
    case NameFault::kFileAndFolder:
      return "makes a file and a folder of one name with an earlier entry";
  }
  return "";
}

PayloadSummary CheckPayload(std::istream& archive, std::string_view password,
                            const std::vector<std::string>& required_utf8) {
  ZipReader reader(archive);
  PayloadSummary summary;
  // Raw bytes with a "u:" or "g:" prefix. This lets a required UTF-8 name be matched against
  // either spelling without decoding every entry again.
  std::set<std::string> present_raw;
  std::vector<std::string> names;
  for (const ZipEntry& entry : reader.entries()) {
    names.push_back(CheckName(entry));
    CheckAttributes(entry);
    if (entry.IsFolder()) {
      ++summary.folders;
    } else {
      ++summary.files;
      // Folders skip the encryption check; the sample's folders are written unencrypted with no
      // data.
      CheckEncryption(reader, entry, password);
    }
    // Keyed by the UTF-8 flag so a GBK name never matches the UTF-8 spelling by accident.
    present_raw.insert((entry.HasUtf8Name() ? "u:" : "g:") + entry.name);
  }
  // Names are judged only after every entry passed its own checks, so a per-entry fault anywhere
  // is reported before any clash between names.
  CheckNames(reader.entries(), names);
  for (const std::string& name : required_utf8) {
    // Utf8ToGbk throws std::runtime_error for a required name that has no GBK form, and that error
    // leaves this function unchanged.
    if (!present_raw.contains("u:" + name) && !present_raw.contains("g:" + Utf8ToGbk(name))) {
      throw PayloadRejected("required entry \"" + name + "\" is missing");
    }
  }
  // Full extraction comes last because it decrypts and inflates every file, the costliest step.
  for (const ZipEntry& entry : reader.entries()) {
    if (!entry.IsFolder()) CheckData(reader, entry, password);
  }
  return summary;
}

PayloadSummary CheckPayloadFile(const std::filesystem::path& archive, std::string_view password,
                                const std::vector<std::string>& required_utf8) {
  std::error_code error;
  // With the error_code overload, a failed status query reports "no such file" instead of
  // throwing; a folder at that path is reported the same way.
  if (!std::filesystem::is_regular_file(archive, error)) {
    throw PayloadRejected("no such file");
  }
  std::ifstream in(archive, std::ios::binary);
  if (!in) throw PayloadRejected("cannot open the file for reading");
  return CheckPayload(in, password, required_utf8);
}

}  // namespace payload
