/*
 * Turns bytes into lowercase hex with libsodium, dropping the terminating NUL it writes.
 */
#pragma once

#include <sodium.h>

#include <cstdint>
#include <span>
#include <string>

inline std::string to_hex(std::span<const std::uint8_t> bytes) {
  std::string text(2 * bytes.size() + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
  text.pop_back();
  return text;
}
