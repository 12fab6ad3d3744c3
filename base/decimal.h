// A number as the user's messages show it, in decimal.
#pragma once

#include <string>

namespace base {

std::string Decimal(unsigned long value);

}  // namespace base
