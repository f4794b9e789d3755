#include "crypto/sodium.h"

#include <sodium.h>

#include <stdexcept>

namespace vantrell::crypto {

void ensure_sodium() {
  static const int status = sodium_init();  // thread-safe: one call per process
  if (status < 0) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace vantrell::crypto
