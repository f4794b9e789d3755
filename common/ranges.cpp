/*
 * Numeric helpers: a range mapping, a quadratic curve and the projective transform from the unit
 * square to a quadrilateral.
 */
#include "common/ranges.h"

#include <cmath>

namespace vantrell::math {

float normalize(const ValueRange& r) { return (r.value - r.min) / (r.max - r.min) + r.min; }

// Runs from 0.2 at x = 0 to 1 at x = 1.
float zone_curve(float x) { return 0.2f + 0.68f * x + 0.12f * x * x; }

std::array<float, 9> unit_square_to_quad(const std::array<float, 8>& points, bool enabled) {
  static constexpr std::array<float, 8> kCorners{0, 1, 1, 1, 1, 0, 0, 0};
  const auto& p = enabled ? points : kCorners;
  // Corners of the unit square in counter-clockwise order from (0, 0).
  const double x0 = p[6], y0 = p[7];  // (0, 0)
  const double x1 = p[4], y1 = p[5];  // (1, 0)
  const double x2 = p[2], y2 = p[3];  // (1, 1)
  const double x3 = p[0], y3 = p[1];  // (0, 1)
  const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
  double a, b, c = x0, d, e, f = y0, g = 0, h = 0;
  // Both sums are zero for a parallelogram, so g and h stay 0 and the map is affine. The default
  // corners give a = e = 1 and b = c = d = f = 0.
  if (sx == 0 && sy == 0) {
    a = x1 - x0; b = x2 - x1; d = y1 - y0; e = y2 - y1;
  } else {
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const double det = dx1 * dy2 - dx2 * dy1;
    g = (sx * dy2 - dx2 * sy) / det;
    h = (dx1 * sy - sx * dy1) / det;
    a = x1 - x0 + g * x1; b = x3 - x0 + h * x3;
    d = y1 - y0 + g * y1; e = y3 - y0 + h * y3;
  }
  return {float(a), float(b), float(c), float(d), float(e), float(f), float(g), float(h), 1.0f};
}

}  // namespace vantrell::math
