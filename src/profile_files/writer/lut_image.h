#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "src/profile_files/profile_document.h"

namespace vantrell::profile_writer {

// A 3D LUT of N³ RGB entries (N = level²), entry (r, g, b) at index r + N·(g + N·b).
struct LutCube {
  std::uint32_t level = 0;
  std::vector<std::array<float, 3>> entries;

  std::uint32_t size() const { return level * level; }
};

// The identity cube: entry (r, g, b) = (r, g, b) / (N - 1). level ≥ 2.
LutCube identity_cube(std::uint32_t level);

// The cube as a 16-bit RGBA PNG in the square layout: each channel v = min(round(x·65536),
// 65535), x below 0 stored as 0; alpha 65535. Throws std::invalid_argument when the entry
// count is not N³.
Bytes encode_lut_image(const LutCube& cube);

// The cube of a square-layout PNG (8 or 16 bits, RGB or RGBA, width = height = L³ for a
// level L ≥ 2); channels read as v/65536 for 16 bits, v/255 for 8 bits. Throws
// std::invalid_argument for any other image.
LutCube decode_lut_image(std::span<const std::uint8_t> png);

}  // namespace vantrell::profile_writer
