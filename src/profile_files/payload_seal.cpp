/*
 * Seals a payload into base64 text and opens it again, with both directions building the same
 * associated data from the payload's place. Sealing lays out nonce, ciphertext and tag in one
 * buffer and encodes it; opening decodes the text, splits it at the same offsets and authenticates
 * it. A key of the wrong size makes sealing throw, while opening just returns nothing.
 */
#include "src/profile_files/payload_seal.h"

#include <sodium.h>

#include <stdexcept>

#include "crypto/sodium.h"

namespace vantrell::profile_files {
namespace {

constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

// The cipher takes the key as a bare pointer, so the size checks in both functions protect it only
// while these two constants agree.
static_assert(kPayloadKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

// "vantrell-profile-payload" NUL kind NUL index count (both 32-bit little-endian).
Bytes associated_data(PayloadPlace place) {
  static constexpr std::string_view kLabel = "vantrell-profile-payload";
  Bytes data(kLabel.begin(), kLabel.end());
  data.push_back(0);
  data.insert(data.end(), place.kind.begin(), place.kind.end());
  data.push_back(0);
  for (std::uint32_t value : {place.index, place.count}) {
    // Shifting fixes the byte order whatever the machine: a count of 3 becomes 3, 0, 0, 0.
    // Changing any part of this layout makes payloads that are already sealed impossible to open.
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  return data;
}

}  // namespace

std::string seal_payload(const Bytes& key, PayloadPlace place, std::span<const std::uint8_t> plain) {
  if (key.size() != kPayloadKeySize) throw std::invalid_argument("the payload key must be 32 bytes");
  crypto::ensure_sodium();
  const Bytes ad = associated_data(place);
  // The nonce takes 24 bytes and the tag 16, so 5 plain bytes give 45 sealed bytes and 60 base64
  // characters.
  Bytes sealed(kNonceSize + plain.size() + kTagSize);
  randombytes_buf(sealed.data(), kNonceSize);
  unsigned long long size = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kNonceSize, &size, plain.data(),
                                             plain.size(), ad.data(), ad.size(), nullptr,
                                             sealed.data(), key.data());
  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

std::optional<Bytes> open_payload(const Bytes& key, PayloadPlace place, std::string_view sealed) {
  if (key.size() != kPayloadKeySize) return std::nullopt;
  crypto::ensure_sodium();
  // Room for the largest decoded size: 60 characters give 48 bytes, enough for 45. The extra 3
  // make up for the rounding down of the division.
  Bytes data(sealed.size() / 4 * 3 + 3);
  std::size_t size = 0;
  const char* end = nullptr;
  // The decoder may stop early and still succeed, so end must reach the end of the text. The
  // minimum size keeps the subtraction below from wrapping around; exactly 40 bytes is a sealed
  // empty payload.
  if (sodium_base642bin(data.data(), data.size(), sealed.data(), sealed.size(), nullptr, &size,
                        &end, kBase64) != 0 ||
      end != sealed.data() + sealed.size() || size < kNonceSize + kTagSize) {
    return std::nullopt;
  }
  const Bytes ad = associated_data(place);
  Bytes plain(size - kNonceSize - kTagSize);
  unsigned long long plain_size = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plain_size, nullptr,
                                                 data.data() + kNonceSize, size - kNonceSize,
                                                 ad.data(), ad.size(), data.data(), key.data()) != 0) {
    return std::nullopt;
  }
  plain.resize(plain_size);
  return plain;
}

}  // namespace vantrell::profile_files
