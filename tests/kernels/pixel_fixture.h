#pragma once

// Host-side pixel helpers of the kernel tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/shaders/shared/portable.h"

namespace vantrell::testing {

// A frame size that is no multiple of a work-group size.
inline constexpr std::uint64_t kRampWidth = 67;
inline constexpr std::uint64_t kRampHeight = 37;

// RGBA pixels covering [-0.05, 1.05] in red along x, green along y, blue across both, with
// alpha 0.1 .. 0.9 varying by pixel.
inline std::vector<float> colour_ramp(std::uint64_t w = kRampWidth, std::uint64_t h = kRampHeight) {
  std::vector<float> pixels;
  for (std::uint64_t y = 0; y < h; ++y) {
    for (std::uint64_t x = 0; x < w; ++x) {
      const float u = float(x) / float(w - 1), v = float(y) / float(h - 1);
      const float b = std::fmod(0.37f * float(x) + 0.61f * float(y), 1.0f);
      pixels.insert(pixels.end(), {1.1f * u - 0.05f, 1.1f * v - 0.05f, 1.1f * b - 0.05f,
                                   0.1f + 0.8f * std::fmod(0.13f * float(x + 3 * y), 1.0f)});
    }
  }
  return pixels;
}

// f (vntr_float4 -> vntr_float4) along a grey ramp of steps + 1 values over [0, 1]: greys
// stay grey and no channel falls. Returns the outputs' first channel, one per value.
template <class F>
std::vector<float> expect_grey_monotone(F f, int steps = 400) {
  std::vector<float> out;
  for (int i = 0; i <= steps; ++i) {
    const float v = float(i) / float(steps);
    const vntr_float4 c = f(vntr_make_float4(v, v, v, 1.0f));
    EXPECT_NEAR(c.y, c.x, 1e-5f) << v;
    EXPECT_NEAR(c.z, c.x, 1e-5f) << v;
    if (!out.empty()) {
      EXPECT_GE(c.x, out.back() - 1e-6f) << v;
    }
    out.push_back(c.x);
  }
  return out;
}

// The pixels with f (vntr_float4 -> vntr_float4) applied to each.
template <class F>
std::vector<float> map_pixels(const std::vector<float>& pixels, F f) {
  std::vector<float> out(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const vntr_float4 c = f(vntr_make_float4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]));
    out[i] = c.x;
    out[i + 1] = c.y;
    out[i + 2] = c.z;
    out[i + 3] = c.w;
  }
  return out;
}

}  // namespace vantrell::testing
