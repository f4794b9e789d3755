/*
 * Connects KeyError to the standard error_code machinery: make_error_code pairs the enum's number
 * with a category that supplies the message.
 */
#include "crypto/errors.h"

#include <string>

namespace ed25519 {
namespace {

class KeyErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "ed25519 key"; }
  std::string message(int code) const override {
    switch (static_cast<KeyError>(code)) {
      case KeyError::empty_text: return "key text is empty";
      case KeyError::undecodable_text: return "key text could not be decoded";
    }
    return "unknown key error";
  }
};

}  // namespace

const std::error_category& key_error_category() noexcept {
  // One object for the whole process, because error codes are equal only when their categories are
  // the same object.
  static const KeyErrorCategory category;
  return category;
}

std::error_code make_error_code(KeyError error) noexcept {
  return {static_cast<int>(error), key_error_category()};
}

}  // namespace ed25519
