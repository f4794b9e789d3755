#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "crypto/seed.h"

namespace ed25519 {

// SHA3-256 over a sequence of values. Each value is fed framed by its length: eight bytes
// holding the value's byte count (little-endian), then its bytes. Framing keeps the fields
// apart, so ("ab", "c") and ("a", "bc") give different digests. A text feeds its UTF-8
// bytes, a Seed its 32 bytes.
class Digest {
 public:
  static constexpr std::size_t kSize = 32;

  class Calculator {
   public:
    Calculator();
    ~Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;

    Calculator& append(std::string_view text);
    Calculator& append(const Seed& seed);

   private:
    friend class Digest;
    void append_framed(std::span<const std::uint8_t> bytes);
    std::array<std::uint8_t, kSize> finish();

    struct Context;
    std::unique_ptr<Context> context_;
  };

  // The filler receives the calculator and appends the values in order.
  template <typename Filler>
  explicit Digest(Filler&& filler) {
    Calculator calculator;
    filler(calculator);
    bytes_ = calculator.finish();
  }

  const std::array<std::uint8_t, kSize>& bytes() const noexcept { return bytes_; }
  // The text form (see base58.h).
  std::string text() const;

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace ed25519
