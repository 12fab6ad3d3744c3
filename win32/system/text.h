// UTF-8 inside the program, UTF-16 at the Win32 edge.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// Text in the code page to UTF-16, with MultiByteToWideChar's flags. Empty for empty text, and
// with the system's error code set when the bytes do not convert.
std::wstring Decode(std::string_view text, unsigned code_page, unsigned long flags);

}  // namespace win32
