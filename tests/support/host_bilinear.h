#pragma once

#include <algorithm>
#include <cmath>

#include "framework/shaders/shared/portable.h"
#include "framework/shaders/shared/resample.h"

namespace vantrell::testing {

// An RGBA image of w x h, whose texel (tx, ty) is `texel(tx, ty)`, read bilinearly at the
// relative position of pixel (x, y) of an image of frame_w x frame_h, as the device's
// vntr_sample_at reads a smaller working image: centres aligned, edges clamped, rows blended last.
template <class Texel>
vntr_float4 host_bilinear_at(const Texel& texel, int w, int h, int x, int y, int frame_w, int frame_h) {
  const auto at = [&](int tx, int ty) { return texel(std::clamp(tx, 0, w - 1), std::clamp(ty, 0, h - 1)); };
  const auto mix = [](vntr_float4 a, vntr_float4 b, float f) {
    return vntr_make_float4(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f);
  };
  const float ax = vntr_resample_position(x, frame_w, w), ay = vntr_resample_position(y, frame_h, h);
  const int x0 = int(std::floor(ax)), y0 = int(std::floor(ay));
  const float fx = ax - float(x0), fy = ay - float(y0);
  return mix(mix(at(x0, y0), at(x0 + 1, y0), fx), mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx), fy);
}

}  // namespace vantrell::testing
