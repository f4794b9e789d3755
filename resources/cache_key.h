#pragma once

#include <cstdint>
#include <type_traits>

#include "common/hash.h"

namespace vantrell::impl {

// FNV-1a over the integer and pointer fields of a cache key, for hash maps that compare
// their keys field by field (the hash only picks the bucket).
template <class... Fields>
std::uint64_t hash_key_fields(const Fields&... fields) {
  const auto widen = [](const auto& field) -> std::uint64_t {
    if constexpr (std::is_pointer_v<std::decay_t<decltype(field)>>) {
      return reinterpret_cast<std::uintptr_t>(field);
    } else {
      return static_cast<std::uint64_t>(field);
    }
  };
  const std::uint64_t values[] = {widen(fields)...};
  return fnv1a64(values, sizeof values);
}

}  // namespace vantrell::impl
