#pragma once

#include "src/container/user.h"

namespace vantrell::platform::fetcher {

// A new installation identity: a random cuid, a fresh Ed25519 private key in its text form
// (base58 with check), and the name and full name of the effective user's passwd entry
// (empty when there is none).
Identity make_identity();

}  // namespace vantrell::platform::fetcher
