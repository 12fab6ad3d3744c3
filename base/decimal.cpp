/*
 * Formats an unsigned number as plain decimal digits through std::to_string.
 */
#include "base/decimal.h"

namespace base {

std::string Decimal(unsigned long value) { return std::to_string(value); }

}  // namespace base
