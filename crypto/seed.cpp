/*
 * Fills a new seed with random bytes once libsodium is ready.
 */
#include "crypto/seed.h"

#include <sodium.h>

#include "crypto/sodium.h"

namespace ed25519 {

Seed::Seed() {
  vantrell::crypto::ensure_sodium();
  randombytes_buf(bytes_.data(), bytes_.size());
}

}  // namespace ed25519
