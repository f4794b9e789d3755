#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/bytes.h"

namespace ed25519 {

// Text form of keys, digests and signatures: the bytes followed by a 4-byte check (the first
// four bytes of SHA-256 applied twice to the bytes), encoded in base58 with the alphabet
// "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz". Each leading zero byte
// becomes one '1'. 64 bytes give at most 93 characters.
inline constexpr std::size_t kMaxTextSize = 93;

std::string to_text(std::span<const std::uint8_t> bytes);

// The bytes of a text form; nothing when the text is longer than kMaxTextSize (refused
// before decoding, which takes time quadratic in the length), holds a character outside the
// alphabet, is shorter than the check or its check does not match.
std::optional<Bytes> from_text(std::string_view text);

}  // namespace ed25519
