#include "install/folder_safety.h"

namespace install {

bool TrustedOwner(FolderOwner owner) {
  switch (owner) {
    case FolderOwner::kAdministrators:
    case FolderOwner::kSystem:
    case FolderOwner::kTrustedInstaller:
    case FolderOwner::kInstallingUser:
      return true;
    case FolderOwner::kSomeoneElse:
    case FolderOwner::kUnknown:
      break;
  }
  return false;
}

namespace {

// Why an existing folder may not be used, for the reasons that name nothing found in it; null
// when none holds.
const char* FixedReason(const FolderObservation& seen) {
  if (seen.target.reparse_point) return "它是指向别处的链接（重解析点）";
  if (seen.extracted.exists && seen.extracted.reparse_point)
    return "其中的 duzozudiv 文件夹是指向别处的链接（重解析点）";
  // Volumes without ACLs record no owner; there is nothing to protect or to check.
  if (seen.target.keeps_access_control && !TrustedOwner(seen.target.owner))
    return "它的所有者不是管理员、系统或当前用户，其他用户可能改动其中的文件";
  // The owner of the extracted folder can change what is extracted there before it runs,
  // however the folder around it is protected.
  if (seen.extracted.exists && seen.extracted.keeps_access_control &&
      !TrustedOwner(seen.extracted.owner))
    return "其中的 duzozudiv 文件夹的所有者不是管理员、系统或当前用户，其他用户可能改动其中的文件";
  return nullptr;
}

}  // namespace

FolderVerdict JudgeTargetFolder(const FolderObservation& seen) {
  // A folder the installer is about to create has nothing in it to distrust.
  if (!seen.target.exists) return {};
  if (const char* reason = FixedReason(seen)) return {false, reason};
  if (!seen.planted.empty())
    return {false, "其中有 \"" + seen.planted.front() + "\"，它会代替安装程序写入的文件运行"};
  return {};
}

std::string FolderRefusalText(const std::string& folder, const std::string& reason) {
  std::string text = "文件夹 \"";
  text.append(folder)
      .append("\" 不安全：")
      .append(reason)
      .append(
          "。为安全起见，安装程序没有写入或删除任何文件。"
          "请删除或重命名这个文件夹后再运行安装程序。");
  return text;
}

}  // namespace install
