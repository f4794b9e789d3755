#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "crypto/bytes.h"
#include "crypto/errors.h"

namespace ed25519 {

// A 32-byte public and a 64-byte private key (seed followed by the public key), or two
// empty byte lists.
struct KeyPair {
  Bytes public_key;
  Bytes private_key;

  bool empty() const noexcept { return private_key.empty(); }
};

namespace keys {

using ErrorHandler = std::function<void(std::error_code&)>;

// The pair of the private key in text form; the public key is derived from the key's seed.
// An empty text reports KeyError::empty_text (1002) to the handler; a text longer than
// kMaxTextSize (refused before decoding) or one that does not decode to a consistent 64-byte
// key KeyError::undecodable_text (1003); both give an empty pair.
KeyPair make_pair(std::string_view private_key_text, const ErrorHandler& on_error);

}  // namespace keys
}  // namespace ed25519
