// The SHA-256 digest of bytes in memory, computed by the system's cryptographic provider.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// 64 lower-case hexadecimal digits; throws when the system cannot compute it.
std::string Sha256(std::string_view bytes);

}  // namespace win32
