#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gpu/texture_holder.h"
#include "tests/support/opencl_test_queue.h"
#include "tests/support/texture_io.h"

namespace vantrell::testing {

// Tests that run device code on the OpenCL back end (PoCL).
class DeviceTest : public ::testing::Test {
 protected:
  QueueHandle queue() const { return testing::queue(); }

  // A full-precision RGBA float texture holding the pixels.
  Texture texture(std::uint64_t w, std::uint64_t h, const std::vector<float>& pixels) const {
    return upload_pixels(queue(), pixels, w, h);
  }
  // Every float of a float texture.
  static std::vector<float> read(const Texture& texture) { return download_pixels(texture); }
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
