#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantrell {

// 64-bit FNV-1a: the one hash for every value that is stored, compared across
// processes or used as a key.
constexpr std::uint64_t fnv1a64(const void* data, std::size_t size) noexcept {
  std::uint64_t hash = 14695981039346656037ull;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

constexpr std::uint64_t fnv1a64(std::string_view text) noexcept {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The hash as it is stored in a signed 64-bit database column (same bits).
constexpr std::int64_t fnv1a64_signed(std::string_view text) noexcept {
  return static_cast<std::int64_t>(fnv1a64(text));
}

}  // namespace vantrell
