// Where the tests' installations go: drive D, as the user chooses it by default.
#pragma once

#include <string>

namespace doubles {

inline constexpr char kTarget[] = "d:\\duzozudiv\\";
inline constexpr char kExtracted[] = "d:\\duzozudiv\\duzozudiv\\";
// A path below the target folder, and below the extracted folder.
inline std::string T(const std::string& file) { return kTarget + file; }
inline std::string X(const std::string& file) { return kExtracted + file; }

}  // namespace doubles
