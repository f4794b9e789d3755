/*
 * Wraps an OpenSSL digest context: the constructor starts it, update may be called repeatedly, and
 * finish ends it. No update may follow finish, as nothing here starts the context again.
 */
#include "crypto/evp_hash.h"

#include <stdexcept>

namespace vantrell::crypto {

EvpHash::EvpHash(const EVP_MD* algorithm) : context_(EVP_MD_CTX_new()) {
  if (!context_ || !algorithm || !EVP_DigestInit_ex(context_.get(), algorithm, nullptr)) {
    throw std::runtime_error("hash algorithm is not available");
  }
}

void EvpHash::update(std::span<const std::uint8_t> bytes) {
  if (!EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size())) {
    throw std::runtime_error("hash update failed");
  }
}

std::vector<std::uint8_t> EvpHash::finish() {
  // Sized for the largest digest OpenSSL has, then cut to the length actually written, such as 16
  // bytes for MD5.
  std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  if (!EVP_DigestFinal_ex(context_.get(), out.data(), &size)) {
    throw std::runtime_error("hash final failed");
  }
  out.resize(size);
  return out;
}

}  // namespace vantrell::crypto
