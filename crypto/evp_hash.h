#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <openssl/evp.h>

namespace vantrell::crypto {

// An OpenSSL EVP hash in progress; throws std::runtime_error when OpenSSL fails.
class EvpHash {
 public:
  explicit EvpHash(const EVP_MD* algorithm);

  void update(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> finish();

 private:
  struct Free {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> context_;
};

}  // namespace vantrell::crypto
