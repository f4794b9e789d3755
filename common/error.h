#pragma once

#include <string>
#include <system_error>

namespace vantrell {

// The error category shared by every part of both programs.
class ErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override;
  std::string message(int code) const override;
  static const ErrorCategory& instance();
};

// An error code in ErrorCategory plus a message. Code 0 with an empty message is success.
class Error {
 public:
  Error() = default;
  Error(int code, std::string message);

  explicit operator bool() const noexcept { return code_.value() != 0; }
  int value() const noexcept { return code_.value(); }
  const std::error_code& code() const noexcept { return code_; }
  // The stored text, or the category's text for the code when none is stored.
  std::string message() const;

  friend bool operator==(const Error& a, const Error& b) {
    return a.code_ == b.code_ && a.message_ == b.message_;
  }

 private:
  std::error_code code_{0, ErrorCategory::instance()};
  std::string message_;
};

}  // namespace vantrell
