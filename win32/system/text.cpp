/*
 * Converts between the program's UTF-8 and the UTF-16 of Win32 calls, each by asking the
 * conversion for the length first and then converting into a string sized to it.
 */
#include "win32/system/text.h"

#include <windows.h>

namespace win32 {

// Each builds the one string it returns, so that the result is not copied.
std::wstring Decode(std::string_view text, unsigned code_page, unsigned long flags) {
  std::wstring wide;
  if (text.empty()) return wide;
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  // Zero is a failed conversion: the empty result goes back with the system's error code still set
  // for the caller.
  if (size <= 0) return wide;
  wide.resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), size);
  return wide;
}

std::wstring Wide(std::string_view utf8) { return Decode(utf8, CP_UTF8, 0); }

std::string Utf8(std::wstring_view wide) {
  const int length = static_cast<int>(wide.size());
  const int size = length == 0 ? 0
                               : WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0,
                                                     nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace win32
