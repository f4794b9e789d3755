#pragma once

#include <array>

namespace vantrell::math {

// A value with its range.
struct ValueRange {
  float value = 0.0f;
  float min = 0.0f;
  float max = 1.0f;
};

// (value - min) / (max - min) + min, as the kernels' uploads read it.
float normalize(const ValueRange& range);

// 0.2 + 0.68 x + 0.12 x^2.
float zone_curve(float x);

// The row-major 3x3 transform that maps the unit square's corners (0, 1), (1, 1), (1, 0),
// (0, 0) to the points given in that order as (x, y) pairs. With the switch off the
// points are the corners themselves, so the transform is the identity.
std::array<float, 9> unit_square_to_quad(const std::array<float, 8>& points, bool enabled);

}  // namespace vantrell::math
