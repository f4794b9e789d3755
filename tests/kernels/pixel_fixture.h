#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/shaders/shared/portable.h"
#include "tests/support/texture_io.h"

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

// A grey ramp of n pixels from 0 to 1, alpha 1.
inline std::vector<float> grey_ramp(std::uint64_t n) {
  std::vector<float> pixels;
  for (std::uint64_t i = 0; i < n; ++i) {
    const float v = float(i) / float(n - 1);
    pixels.insert(pixels.end(), {v, v, v, 1.0f});
  }
  return pixels;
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

inline void expect_pixels_near(const std::vector<float>& actual, const std::vector<float>& expected,
                               float tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    ASSERT_NEAR(actual[i], expected[i], tolerance) << "pixel " << i / 4 << " channel " << i % 4;
  }
}

// Runs a kernel made by make(source, destination) over the pixels (w x h) on the queue and
// returns the destination's pixels.
template <class Make>
std::vector<float> run_kernel(QueueHandle queue, const std::vector<float>& pixels, std::uint64_t w,
                              std::uint64_t h, Make make) {
  const Texture source = upload_pixels(queue, pixels, w, h);
  const Texture destination = TextureHolder::Make(queue, source->get_desc());
  make(source, destination).process();
  return download_pixels(destination);
}

// run_kernel for a kernel class constructed as K(queue, state, source, destination, wait).
template <class K, class State>
std::vector<float> run_state_kernel(QueueHandle queue, const State& state,
                                    const std::vector<float>& pixels, std::uint64_t w = kRampWidth,
                                    std::uint64_t h = kRampHeight) {
  return run_kernel(queue, pixels, w, h, [&](Texture source, Texture destination) {
    return K(queue, state, std::move(source), std::move(destination), true);
  });
}

}  // namespace vantrell::testing
