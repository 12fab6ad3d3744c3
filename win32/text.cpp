/*
 * Converts between UTF-8 (or another code page) and the UTF-16 that Win32 calls take. Each
 * direction uses two passes: one call measures the output, and a second fills a string of exactly
 * that size.
 */
#include "win32/text.h"

#include <windows.h>

namespace win32 {

std::wstring Decode(std::string_view text, unsigned code_page, unsigned long flags) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  // A count of zero means the conversion failed, so failed input comes back as an empty string,
  // the same as empty input.
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), size);
  return wide;
}

std::wstring Wide(std::string_view utf8) { return Decode(utf8, CP_UTF8, 0); }

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace win32
