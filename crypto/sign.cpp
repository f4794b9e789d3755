/*
 * Signs a digest's bytes with the pair's private key and gives signatures their text form.
 */
#include "crypto/sign.h"

#include <sodium.h>

#include "crypto/base58.h"
#include "crypto/sodium.h"

namespace ed25519 {

std::string Signature::text() const { return to_text(bytes); }

Signature sign(const KeyPair& pair, const Digest& digest) {
  // Also keeps libsodium from reading past a key of the wrong length.
  if (pair.private_key.size() != crypto_sign_SECRETKEYBYTES) return {};
  vantrell::crypto::ensure_sodium();
  Signature signature{Bytes(crypto_sign_BYTES)};
  crypto_sign_detached(signature.bytes.data(), nullptr, digest.bytes().data(),
                       digest.bytes().size(), pair.private_key.data());
  return signature;
}

}  // namespace ed25519
