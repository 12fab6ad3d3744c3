// Throwing the failure the user is shown (base::Failure), its text in up to three parts, the
// middle one usually a name. With ThrowSystemError (system_error.h), for a failed call with the
// system's reason, it is how this layer fails.
#pragma once

#include <string_view>

namespace win32 {

[[noreturn]] void Fail(std::string_view text, std::string_view name = {},
                       std::string_view rest = {});

}  // namespace win32
