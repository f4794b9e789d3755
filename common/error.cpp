/*
 * Turns codes into text through one category object that a default or coded Error refers to.
 */
#include "common/error.h"

namespace vantrell {

const char* ErrorCategory::name() const noexcept { return "Vantrell"; }

std::string ErrorCategory::message(int code) const {
  switch (code) {
    case 0: return "OK";
    case 300: return "Not supported format";
    default: return "Unknown error";
  }
}

const ErrorCategory& ErrorCategory::instance() {
  // error_code equality compares category addresses, so a second instance would make equal codes
  // differ.
  static const ErrorCategory category;
  return category;
}

Error::Error(int code, std::string message)
    : code_(code, ErrorCategory::instance()), message_(std::move(message)) {}

std::string Error::message() const {
  return message_.empty() ? code_.message() : message_;
}

}  // namespace vantrell
