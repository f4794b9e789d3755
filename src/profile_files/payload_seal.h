#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/profile_files/profile_document.h"

namespace vantrell::profile_files {

inline constexpr std::size_t kPayloadKeySize = 32;

// Where a payload sits: the file kind ("clut" or "mlut"), its index and the file's payload
// count. Bound into the cipher's associated data, so payloads cannot be moved, reordered,
// dropped or carried into a file of the other kind.
struct PayloadPlace {
  std::string_view kind;
  std::uint32_t index;
  std::uint32_t count;
};

// XChaCha20-Poly1305 (IETF) under the 32-byte key with a fresh random nonce; the result is
// base64 of nonce || ciphertext || tag. Throws std::invalid_argument for a key of another size.
std::string seal_payload(const Bytes& key, PayloadPlace place, std::span<const std::uint8_t> plain);

// The plain bytes, or nothing when the key is not 32 bytes, the text is not such a sealed
// payload, or it was sealed under another key or at another place.
std::optional<Bytes> open_payload(const Bytes& key, PayloadPlace place, std::string_view sealed);

}  // namespace vantrell::profile_files
