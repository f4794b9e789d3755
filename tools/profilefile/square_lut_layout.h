#pragma once

#include <cstdint>

namespace vantrell::profile_writer {

// The square LUT layout: an N³ cube (N = L²) in an L³ × L³ image; texel i = y·W + x holds
// the entry r = i mod N, g = (i / N) mod N, b = i / N². Texel order is therefore the cube's
// entry order with r running fastest.
struct SquareLutTexel {
  std::uint32_t r, g, b;
};

constexpr std::uint32_t square_lut_cube_size(std::uint32_t level) { return level * level; }
constexpr std::uint32_t square_lut_width(std::uint32_t level) { return level * level * level; }

constexpr SquareLutTexel square_lut_texel(std::uint32_t index, std::uint32_t cube_size) {
  return {index % cube_size, (index / cube_size) % cube_size, index / (cube_size * cube_size)};
}

}  // namespace vantrell::profile_writer
