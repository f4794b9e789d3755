/*
 * Small float vectors of a fixed size over one std::array, usable in constant expressions. Named
 * accessors and indexing reach the same storage, so a write through one shows in the other.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

namespace vantrell::math {

// Fixed vectors of N floats with component accessors, built from an initialiser list
// (missing components are 0; a longer list throws std::logic_error).
template <std::size_t N>
struct floatn {
  std::array<float, N> v{};

  constexpr floatn() = default;
  constexpr floatn(std::initializer_list<float> values) {
    // Checked before the copy, which would otherwise write past the array. A shorter list leaves
    // the zeros of v in place: {1, 2} makes a float3 of (1, 2, 0).
    if (values.size() > N) throw std::logic_error("Col::fixed: initialiser list is too long");
    std::copy(values.begin(), values.end(), v.begin());
  }

  // The index is not checked; it must be below N.
  constexpr float& operator[](std::size_t i) { return v[i]; }
  constexpr float operator[](std::size_t i) const { return v[i]; }

  constexpr float& x() { return v[0]; }
  constexpr float x() const { return v[0]; }
  constexpr float& y() { return v[1]; }
  constexpr float y() const { return v[1]; }
  constexpr float& z() requires(N >= 3) { return v[2]; }
  constexpr float z() const requires(N >= 3) { return v[2]; }
  constexpr float& w() requires(N >= 4) { return v[3]; }
  constexpr float w() const requires(N >= 4) { return v[3]; }

  constexpr floatn& operator*=(float s) {
    for (float& c : v) c *= s;
    return *this;
  }
  // Compares the components exactly, without a tolerance; a vector holding a NaN is unequal even
  // to itself.
  friend constexpr bool operator==(const floatn&, const floatn&) = default;
};

using float2 = floatn<2>;
using float3 = floatn<3>;
using float4 = floatn<4>;

}  // namespace vantrell::math
