/*
 * Keeps the failure text; what() points into it while the object lives.
 */
#include "base/failure.h"

#include <utility>

namespace base {

Failure::Failure(std::string text) : text_(std::move(text)) {}

Failure::~Failure() = default;

const char* Failure::what() const noexcept { return text_.c_str(); }

}  // namespace base
