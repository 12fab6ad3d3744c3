/*
 * Turns a failed call's code into the text the user reads: SystemReason trims the system's
 * explanation, AboutPath quotes a path, and SystemError joins failure, full-width colon, reason
 * and advice, which the ThrowSystemError overloads throw.
 */
#include "win32/system/system_error.h"

#include <utility>

#include "base/decimal.h"
#include "win32/system/handle.h"
#include "win32/system/text.h"

namespace win32 {
std::string SystemReason(DWORD code) {
  const std::string numbered = "错误代码 " + base::Decimal(code);
  // FormatMessageW would call 0 a success.
  if (code == ERROR_SUCCESS) return "系统未说明原因（" + numbered + "）";
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // Frees the buffer FormatMessageW allocated on every way out; a failed call leaves `text` null,
  // so the view is empty and the numbered text is returned.
  const LocalMemory held(text);
  std::wstring_view reason(text, text ? length : 0);
  // Drops the trailing line break; a text of blanks alone trims to empty.
  const std::size_t end = reason.find_last_not_of(L" \t\r\n");
  reason = reason.substr(0, end == std::wstring_view::npos ? 0 : end + 1);
  if (reason.empty()) return numbered;
  return Utf8(reason);
}

std::string AboutPath(const char* before, std::string_view path, const char* after) {
  std::string text(before);
  text.append("\"").append(path.data(), path.size()).append("\"").append(after);
  return text;
}

SystemError::SystemError(std::string failure, DWORD code, const char* then)
    : base::Failure(std::move(failure.append("：").append(SystemReason(code)).append(then))),
      code_(code) {}

void ThrowSystemError(const char* failure, DWORD code) { throw SystemError(failure, code); }

void ThrowSystemError(const char* before, std::string_view path, const char* after, DWORD code,
                      const char* then) {
  throw SystemError(AboutPath(before, path, after), code, then);
}

}  // namespace win32
