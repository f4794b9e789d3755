// Key texts: ed25519::from_text and keys::make_pair. A text decodes only when it is the one
// encoding of its bytes and no longer than kMaxTextSize; a pair comes only from the text of a
// consistent 64-byte key, else the handler hears 1002 (empty text) or 1003, exactly once.

#include <sodium.h>

#include <algorithm>

#include "crypto/base58.h"
#include "crypto/keys.h"
#include "fuzz/fuzz_target.h"

namespace vantrell::fuzz {
namespace {

VANTRELL_FUZZ_TARGET(key_text);

void key_text_one(Input input) {
  const std::string text = text_of(input);
  if (const auto bytes = ed25519::from_text(text)) {
    FUZZ_CHECK(text.size() <= ed25519::kMaxTextSize, "decoded a text longer than any key text");
    FUZZ_CHECK(ed25519::to_text(*bytes) == text, "decoded bytes encode to another text");
  }
  std::vector<int> codes;
  const ed25519::KeyPair pair =
      ed25519::keys::make_pair(text, [&](std::error_code& e) { codes.push_back(e.value()); });
  if (pair.empty()) {
    FUZZ_CHECK(codes.size() == 1 && codes[0] == (text.empty() ? 1002 : 1003), "error codes");
    FUZZ_CHECK(pair.public_key.empty(), "half a pair");
    return;
  }
  FUZZ_CHECK(codes.empty(), "a pair with an error");
  FUZZ_CHECK(ed25519::to_text(pair.private_key) == text, "the pair is not the text's key");
  FUZZ_CHECK(std::equal(pair.public_key.begin(), pair.public_key.end(), pair.private_key.begin() + 32),
             "public key is not the key's second half");
}

Seeds key_text_seeds() {
  Seeds seeds;
  if (sodium_init() < 0) return seeds;
  for (std::uint8_t tag : {1, 2}) {
    std::uint8_t seed[crypto_sign_SEEDBYTES];
    std::fill(std::begin(seed), std::end(seed), tag);
    ed25519::Bytes public_key(crypto_sign_PUBLICKEYBYTES), private_key(crypto_sign_SECRETKEYBYTES);
    crypto_sign_seed_keypair(public_key.data(), private_key.data(), seed);
    const std::string text = ed25519::to_text(private_key);
    seeds.emplace_back(text.begin(), text.end());
    const std::string public_text = ed25519::to_text(public_key);
    seeds.emplace_back(public_text.begin(), public_text.end());
  }
  return seeds;
}

}  // namespace
}  // namespace vantrell::fuzz
