// The one kind of failure the installer throws: its text (UTF-8, Chinese) is what the user is
// shown. It derives from std::exception alone, so that the program needs none of the library's
// reference-counted string machinery that std::runtime_error carries.
#pragma once

#include <exception>
#include <string>

namespace install {

class Failure : public std::exception {
 public:
  // Defined out of line: one copy of the class's code and table serves every place that throws.
  explicit Failure(std::string text);
  ~Failure() override;
  const char* what() const noexcept override;

 private:
  std::string text_;
};

// A number as failure texts show it, in decimal. One out-of-line copy serves every message, where
// std::to_string would be expanded into each.
std::string Decimal(unsigned long value);

}  // namespace install
