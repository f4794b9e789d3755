/*
 * Rebuilds a key pair from private key text and accepts it only if the stored key matches the one
 * derived from its seed. Failures go through one helper that reports the code and returns an empty
 * pair, and the temporary key bytes are wiped on the way out.
 */
#include "crypto/keys.h"

#include <sodium.h>

#include <algorithm>

#include "crypto/base58.h"
#include "crypto/sodium.h"

namespace ed25519::keys {
namespace {

KeyPair fail(KeyError error, const ErrorHandler& on_error) {
  std::error_code code = make_error_code(error);
  if (on_error) on_error(code);
  return {};
}

}  // namespace

KeyPair make_pair(std::string_view private_key_text, const ErrorHandler& on_error) {
  if (private_key_text.empty()) return fail(KeyError::empty_text, on_error);
  if (private_key_text.size() > kMaxTextSize) return fail(KeyError::undecodable_text, on_error);
  auto secret = from_text(private_key_text);
  // A text with a valid check can still hold something of another length; those bytes are wiped
  // too.
  if (!secret || secret->size() != crypto_sign_SECRETKEYBYTES) {
    if (secret) sodium_memzero(secret->data(), secret->size());
    return fail(KeyError::undecodable_text, on_error);
  }

  vantrell::crypto::ensure_sodium();
  KeyPair pair{Bytes(crypto_sign_PUBLICKEYBYTES), Bytes(crypto_sign_SECRETKEYBYTES)};
  // Reads only the first 32 bytes of secret, the seed, and writes both keys anew.
  crypto_sign_seed_keypair(pair.public_key.data(), pair.private_key.data(), secret->data());
  // The key's second half must be the public key of its seed, else its signatures
  // would not verify.
  const bool consistent = std::equal(pair.private_key.begin(), pair.private_key.end(),
                                     secret->begin());
  // Wiped before the result is tested, so both outcomes leave no copy in this buffer.
  sodium_memzero(secret->data(), secret->size());
  if (!consistent) {
    sodium_memzero(pair.private_key.data(), pair.private_key.size());
    return fail(KeyError::undecodable_text, on_error);
  }
  return pair;
}

}  // namespace ed25519::keys
