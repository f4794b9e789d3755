/*
 * Models a rounded rectangle whose four sides wander and vary in softness. The constructor has
 * make_side fill one table of shifts and one of softness values per side, with an entry for each
 * pixel along it, and derives the margin from their extremes. distance() then moves the sides by
 * the table entries for the given pixel, and coverage() turns the result into a soft step. After
 * construction the tables are only read.
 */
#include "resources/generator/irregular_rect.h"

#include <algorithm>
#include <cmath>

#include "resources/generator/noise.h"

namespace vantrell::art {

IrregularRect::IrregularRect(float left, float right, float top, float bottom, float radius,
                             const EdgeStyle& style, std::uint64_t seed, int anchor_x,
                             int anchor_y)
    : left_(left), right_(right), top_(top), bottom_(bottom), radius_(radius) {
  // The tables run past the corners by the radius plus 64 pixels, so pixels around the shape still
  // find their own entries.
  const int pad = static_cast<int>(radius) + 64;
  const int y0 = static_cast<int>(top) - pad, y1 = static_cast<int>(bottom) + pad;
  const int x0 = static_cast<int>(left) - pad, x1 = static_cast<int>(right) + pad;
  // Separate seeds keep opposite sides from mirroring each other.
  sides_[0] = make_side(y0, y1, anchor_y, style, mix_seed(seed, 1));
  sides_[1] = make_side(y0, y1, anchor_y, style, mix_seed(seed, 2));
  sides_[2] = make_side(x0, x1, anchor_x, style, mix_seed(seed, 3));
  sides_[3] = make_side(x0, x1, anchor_x, style, mix_seed(seed, 4));
  float extent = 0, soft = 0;
  for (const Side& side : sides_) {
    for (float v : side.shift) extent = std::max(extent, std::abs(v));
    for (float v : side.softness) soft = std::max(soft, v);
  }
  // Largest shift plus widest ramp, with two pixels to spare. Callers skip the coverage test
  // beyond this distance, so a margin that is too small would cut the edge off.
  margin_ = extent + soft + 2.0f;
}

IrregularRect::Side IrregularRect::make_side(int first, int last, int anchor,
                                             const EdgeStyle& style, std::uint64_t seed) {
  Rng rng(seed);
  const Noise1 drift(rng.next()), ripple(rng.next()), grain(rng.next()), soft(rng.next());
  struct Burr {
    float at, width, depth;
  };
  std::vector<Burr> burrs;
  for (int i = 0; i < style.burrs; ++i) {
    // Braces evaluate left to right, which fixes the order of the draws. A burr dropped below has
    // still used its draws, so the later ones do not change.
    Burr b{rng.uniform(static_cast<float>(first), static_cast<float>(last)),
           rng.uniform(3.0f, 4.0f * style.burr_size), rng.uniform(-1.0f, 1.0f) * style.burr_size};
    // Keep the anchor clear so the measured extent stays put.
    if (std::abs(b.at - static_cast<float>(anchor)) > 4.0f * b.width + 8.0f) burrs.push_back(b);
  }
  auto wander = [&](float s) {
    float v = style.drift * drift(s / 300.0f) + style.ripple * ripple(s / 30.0f) +
              style.grain * grain(s / 4.0f);
    for (const Burr& b : burrs) {
      const float t = (s - b.at) / b.width;
      v += b.depth * std::exp(-t * t);
    }
    return v;
  };
  Side side;
  side.first = first;
  // Subtracting the value at the anchor makes the shift there exactly 0, whatever the noise gives.
  const float zero = wander(static_cast<float>(anchor));
  for (int s = first; s <= last; ++s) {
    side.shift.push_back(wander(static_cast<float>(s)) - zero);
    // The factor stays between 0.55 and 1.45, so a softness of 2 varies from 1.1 to 2.9 and the
    // ramp keeps a width above zero.
    side.softness.push_back(style.softness * (1.0f + 0.45f * soft(s / 60.0f)));
  }
  return side;
}

float IrregularRect::Side::at(const std::vector<float>& v, int s) const {
  // Coordinates beyond either end reuse the end entry. The table must not be empty.
  const int i = std::clamp(s - first, 0, static_cast<int>(v.size()) - 1);
  return v[static_cast<std::size_t>(i)];
}

float IrregularRect::distance(int x, int y) const {
  // A positive shift moves any side inwards, hence plus for left and top and minus for right and
  // bottom.
  const float l = left_ + sides_[0].at(sides_[0].shift, y);
  const float r = right_ - sides_[1].at(sides_[1].shift, y);
  const float t = top_ + sides_[2].at(sides_[2].shift, x);
  const float b = bottom_ - sides_[3].at(sides_[3].shift, x);
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  // Measured against the box shrunk by the radius. For a 100 x 100 square at the origin with
  // radius 10, pixel (49, 49) gives qx = qy = -39.5 and a distance of -49.5; pixel (0, 0) gives
  // 9.5 twice and about +3.4, outside the rounded corner.
  const float qx = std::abs(px - (l + r) * 0.5f) - (r - l) * 0.5f + radius_;
  const float qy = std::abs(py - (t + b) * 0.5f) - (b - t) * 0.5f + radius_;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius_;
}

float IrregularRect::coverage(int x, int y) const {
  // The softness of the nearest side.
  const float px = static_cast<float>(x), py = static_cast<float>(y);
  const float d[4] = {std::abs(px - left_), std::abs(px - right_), std::abs(py - top_),
                      std::abs(py - bottom_)};
  const int side = static_cast<int>(std::min_element(d, d + 4) - d);
  const float s = sides_[side].at(sides_[side].softness, side < 2 ? y : x);
  // Coverage is 1 at distance -s or less, one half on the edge and 0 from s onwards.
  return 1.0f - smoothstep(-s, s, distance(x, y));
}

}  // namespace vantrell::art
