#pragma once

#include <system_error>

namespace ed25519 {

// Codes reported by keys::make_pair.
enum class KeyError {
  empty_text = 1002,      // "key text is empty"
  undecodable_text = 1003 // "key text could not be decoded"
};

const std::error_category& key_error_category() noexcept;
std::error_code make_error_code(KeyError error) noexcept;

}  // namespace ed25519

template <>
struct std::is_error_code_enum<ed25519::KeyError> : std::true_type {};
