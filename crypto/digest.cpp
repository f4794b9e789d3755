/*
 * Feeds length-framed values into one running SHA3-256 hash and gives the result as bytes or
 * checked text. Both append overloads go through append_framed and return the calculator, so calls
 * can be chained; finish ends the hash, and nothing may be appended after it.
 */
#include "crypto/digest.h"

#include <algorithm>

#include "crypto/base58.h"
#include "crypto/evp_hash.h"

namespace ed25519 {

struct Digest::Calculator::Context {
  vantrell::crypto::EvpHash hash{EVP_sha3_256()};
};

Digest::Calculator::Calculator() : context_(std::make_unique<Context>()) {}

// Defined here because the unique_ptr needs the complete Context to delete it.
Digest::Calculator::~Calculator() = default;

Digest::Calculator& Digest::Calculator::append(std::string_view text) {
  append_framed({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return *this;
}

Digest::Calculator& Digest::Calculator::append(const Seed& seed) {
  append_framed(seed.bytes());
  return *this;
}

void Digest::Calculator::append_framed(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 8> length{};
  auto size = static_cast<std::uint64_t>(bytes.size());
  // Shifting fixes the byte order whatever the machine's own: a length of 2 gives 02 and seven
  // zeros. An empty value still feeds eight zero bytes, so it differs from no value.
  for (auto& byte : length) {
    byte = static_cast<std::uint8_t>(size & 0xff);
    size >>= 8;
  }
  context_->hash.update(length);
  context_->hash.update(bytes);
}

std::array<std::uint8_t, Digest::kSize> Digest::Calculator::finish() {
  const auto digest = context_->hash.finish();
  std::array<std::uint8_t, kSize> out{};
  std::copy_n(digest.begin(), kSize, out.begin());
  return out;
}

std::string Digest::text() const { return to_text(bytes_); }

}  // namespace ed25519
