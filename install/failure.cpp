/*
 * Failure stores its text and returns it from what(); Decimal writes a number's digits from the
 * buffer's end backwards.
 */
#include "install/failure.h"

#include <limits>
#include <utility>

namespace install {

Failure::Failure(std::string text) : text_(std::move(text)) {}

Failure::~Failure() = default;

const char* Failure::what() const noexcept { return text_.c_str(); }

std::string Decimal(unsigned long value) {
  // digits10 + 1 covers the largest value, 20 digits for a 64-bit long.
  char digits[std::numeric_limits<unsigned long>::digits10 + 1];
  char* const end = digits + sizeof digits;
  char* first = end;
  // A do-loop, so zero still gives "0".
  do {
    *--first = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return std::string(first, end);
}

}  // namespace install
