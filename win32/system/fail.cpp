/*
 * Joins the three parts into one message and throws it as base::Failure.
 */
#include "win32/system/fail.h"

#include <string>

#include "base/failure.h"

namespace win32 {

void Fail(std::string_view text, std::string_view name, std::string_view rest) {
  std::string message(text);
  message += name;
  message += rest;
  throw base::Failure(std::move(message));
}

}  // namespace win32
