// Failures of Win32 calls, in the words the user reads.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/failure.h"

namespace win32 {

// The system's explanation of an error code in the user's language, without the line break it
// ends with. Never empty: a code the system cannot explain, and 0 (a call that failed without
// saying why), still get a text naming the code.
std::string SystemReason(DWORD code);

// How failure messages name a path or name: `before`, the path in double quotes, then `after`.
std::string AboutPath(const char* before, std::string_view path, const char* after = "");

// A failed call: what could not be done, a full-width colon, then the system's reason, e.g.
//   无法创建文件 "d:\duzozudiv\7z.exe"：拒绝访问。
// Take the code from GetLastError on the line right after the failing call, before anything
// else can overwrite it.
class SystemError : public base::Failure {
 public:
  // `then`, if any, follows the system's reason: what the user can do.
  SystemError(std::string failure, DWORD code, const char* then = "");
  DWORD code() const { return code_; }

 private:
  DWORD code_;
};

// Throws SystemError. Its arguments are plain pointers and the code, so that nothing runs
// between the failing call's GetLastError and the throw.
[[noreturn]] void ThrowSystemError(const char* failure, DWORD code);
// The failure names a path, as AboutPath(before, path, after) does; `then` follows the reason.
[[noreturn]] void ThrowSystemError(const char* before, std::string_view path, const char* after,
                                   DWORD code, const char* then = "");

}  // namespace win32
