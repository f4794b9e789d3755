#pragma once

#include <string>

#include "crypto/bytes.h"
#include "crypto/digest.h"
#include "crypto/keys.h"

namespace ed25519 {

// A 64-byte Ed25519 signature, or no bytes.
struct Signature {
  Bytes bytes;

  // The text form (see base58.h).
  std::string text() const;
};

// The signature of the digest's 32 bytes; Ed25519 is deterministic, so the same pair and
// digest always give the same signature. An empty pair gives an empty signature.
Signature sign(const KeyPair& pair, const Digest& digest);

}  // namespace ed25519
