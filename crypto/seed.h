#pragma once

#include <array>
#include <cstdint>

namespace ed25519 {

// 32 bytes from the system's secure random source.
class Seed {
 public:
  static constexpr std::size_t kSize = 32;

  Seed();
  explicit Seed(const std::array<std::uint8_t, kSize>& bytes) : bytes_(bytes) {}

  const std::array<std::uint8_t, kSize>& bytes() const noexcept { return bytes_; }

 private:
  std::array<std::uint8_t, kSize> bytes_;
};

}  // namespace ed25519
