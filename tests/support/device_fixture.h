#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "gpu/kernels/channel_transform.h"
#include "gpu/texture_holder.h"
#include "tests/support/opencl_test_queue.h"
#include "tests/support/texture_io.h"

namespace vantrell::testing {

// Tests that run device code on the OpenCL back end (PoCL).
class DeviceTest : public ::testing::Test {
 protected:
  // A picture size that is not a multiple of work-group sizes or the line block.
  static constexpr std::uint64_t kW = 37, kH = 23;

  QueueHandle queue() const { return testing::queue(); }

  // A full-precision RGBA float texture holding the pixels.
  Texture texture(std::uint64_t w, std::uint64_t h, const std::vector<float>& pixels) const {
    return upload_pixels(queue(), pixels, w, h);
  }
  // Every float of a float texture.
  static std::vector<float> read(const Texture& texture) { return download_pixels(texture); }
  // An empty full-precision RGBA float texture.
  Texture blank(std::uint64_t w, std::uint64_t h) const {
    return TextureHolder::Make(queue(), make_texture_desc_2d(w, h, kPixelFloatFull));
  }
  // Smooth-ish pixels in [0, 1] with some structure in every channel.
  static std::vector<float> picture(std::uint64_t w, std::uint64_t h) {
    std::vector<float> p(w * h * 4);
    for (std::uint64_t i = 0; i < p.size(); ++i) {
      const double x = double((i / 4) % w), y = double((i / 4) / w), c = double(i % 4);
      p[i] = float(0.5 + 0.45 * std::sin(0.37 * x + 0.21 * y * (c + 1) + c));
    }
    return p;
  }
  // A log-linear transform of the red and green channels.
  static ChannelTransform log_transform() {
    ChannelTransform t;
    t.slope = {6.35f, 4.35f, 4.0f, 0.0f};
    t.offset = {1.0f, 1.0f, 1.0f, 0.0f};
    t.transform = {1, 1, 0, 0};
    t.direction = ChannelTransform::kForward;
    return t;
  }
  static void expect_near(const std::vector<float>& a, const std::vector<float>& b, float tolerance) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], tolerance) << "float " << i;
  }
  // RGBA pixels with distinct values x + 100 y + 0.25 c.
  static std::vector<float> ramp(std::uint64_t w, std::uint64_t h) {
    std::vector<float> pixels(w * h * 4);
    for (std::uint64_t i = 0; i < pixels.size(); ++i) {
      const std::uint64_t p = i / 4;
      pixels[i] = float(p % w) + 100.0f * float(p / w) + 0.25f * float(i % 4);
    }
    return pixels;
  }
};

}  // namespace vantrell::testing
