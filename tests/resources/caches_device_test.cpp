// The gate and patch caches on the OpenCL back end (PoCL).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/hash.h"
#include "resources/gates_cache.h"
#include "resources/patch_cache.h"
#include "tests/support/device_fixture.h"
#include "tests/resources/cache_fixture.h"

namespace vantrell::testing {
namespace {

class CachesDeviceTest : public DeviceTest {
 protected:
  // Channel c of pixel (x, y) of a float RGBA texture.
  static float at(const std::vector<float>& pixels, const Texture& t, std::uint64_t x,
                  std::uint64_t y, int c) {
    return pixels[(y * t->get_width() + x) * 4 + static_cast<std::uint64_t>(c)];
  }
  // The texture holds, at every pixel, the coded image's (x0 + x, y0 + y) / 256 in red and
  // green (or 63 - that x when mirrored).
  static void expect_region(const Texture& t, std::uint64_t x0, std::uint64_t y0, bool mirrored) {
    const std::vector<float> pixels = read(t);
    for (std::uint64_t y = 0; y < t->get_height(); ++y) {
      for (std::uint64_t x = 0; x < t->get_width(); ++x) {
        const std::uint64_t sx = mirrored ? 63 - (x0 + x) : x0 + x;
        ASSERT_FLOAT_EQ(at(pixels, t, x, y, 0), float(sx) / 256.0f) << x << "," << y;
        ASSERT_FLOAT_EQ(at(pixels, t, x, y, 1), float(y0 + y) / 256.0f) << x << "," << y;
        ASSERT_FLOAT_EQ(at(pixels, t, x, y, 3), 255.0f / 256.0f);
      }
    }
  }

  impl::gates_cache cache_;
  SmallGate images_;
  std::shared_ptr<OverscanBundleDefinition> gate_ = images_.make();
};

TEST_F(CachesDeviceTest, GateFrameHoldsTheBorderPiecesOfTheImage) {
  for (const bool flip : {false, true}) {
    SCOPED_TRACE(flip ? "mirrored" : "plain");
    states::Overscan state;
    state.flip = flip;
    const GateFrame frame = render_frame(cache_, gate_, state, queue(), 64, 36);
    ASSERT_TRUE(frame.gate && frame.left && frame.right);
    // Mirroring happens before the split, so the left piece shows the image's right edge.
    expect_region(frame.gate->left, 0, 0, flip);
    expect_region(frame.gate->right, 48, 0, flip);
    expect_region(frame.gate->top, 16, 0, flip);
    expect_region(frame.gate->bottom, 16, 27, flip);
  }
}

TEST_F(CachesDeviceTest, FittedFramesAreResampledAndPerforationsSoftened) {
  const GateFrame frame = render_frame(cache_, gate_, states::Overscan{}, queue(), 128, 72);
  ASSERT_TRUE(frame.gate && frame.left);
  const Texture& left = frame.gate->left;
  ASSERT_EQ(left->get_width(), 32u);
  ASSERT_EQ(left->get_height(), 72u);
  // Bilinear with aligned pixel centres: destination x samples source x / 2 - 0.25.
  const std::vector<float> pixels = read(left);
  for (const std::uint64_t x : {5u, 20u, 30u}) {
    EXPECT_NEAR(at(pixels, left, x, 40, 0), (float(x) / 2.0f - 0.25f) / 256.0f, 1e-5f);
  }

  // The strip, fitted to the edge height, then blurred: a ramp stays a ramp inside.
  const Texture& strip = frame.left->texture;
  ASSERT_EQ(strip->get_width(), 32u);
  ASSERT_EQ(strip->get_height(), 72u);
  const std::vector<float> strip_pixels = read(strip);
  for (const std::uint64_t y : {10u, 36u, 60u}) {
    EXPECT_NEAR(at(strip_pixels, strip, 16, y, 1), (float(y) / 2.0f - 0.25f) / 256.0f, 1e-4f);
  }
}

TEST_F(CachesDeviceTest, PatchTextureHoldsTheDecodedImage) {
  impl::patch_cache cache;
  auto image = std::make_shared<states::PatchImage>();
  image->type_hash = fnv1a64("dust");
  image->data = coded_png(12, 8, 40);
  image->width = 12;
  image->height = 8;
  const Texture texture = cache.get(queue(), image, 0);
  ASSERT_TRUE(texture);
  const std::vector<float> pixels = read(texture);
  EXPECT_FLOAT_EQ(at(pixels, texture, 7, 5, 0), 7.0f / 256.0f);
  EXPECT_FLOAT_EQ(at(pixels, texture, 7, 5, 1), 5.0f / 256.0f);
  EXPECT_FLOAT_EQ(at(pixels, texture, 7, 5, 2), 40.0f / 256.0f);
  EXPECT_EQ(cache.get(queue(), image, 0), texture);
}

}  // namespace
}  // namespace vantrell::testing
