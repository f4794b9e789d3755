// The Gaussian blurs on PoCL.
#include <gtest/gtest.h>

#include <vector>

#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/gaussian_blur.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class GaussianBlurDeviceTest : public testing::DeviceTest {};

TEST_F(GaussianBlurDeviceTest, ConstantsStayAndRadiusZeroCopies) {
  const std::vector<float> constant(kW * kH * 4, 0.375f);
  const Texture flat = texture(kW, kH, constant);
  FastBlur(queue(), flat, flat, 268.8f, 0).process();
  expect_near(read(flat), constant, 2e-6f);
  GaussianBlur(queue(), flat, flat, {3.0f, 5.0f, 1.0f, 0.0f}, log_transform(), 0, 1e-8f).process();
  expect_near(read(flat), constant, 2e-5f);

  const std::vector<float> pixels = picture(kW, kH);
  const Texture image = texture(kW, kH, pixels);
  FastBlur(queue(), image, image, 0.0f, 0).process();
  EXPECT_EQ(read(image), pixels);
  // A channel of radius 0 is copied exactly, untransformed.
  const Texture out = blank(kW, kH);
  GaussianBlur(queue(), image, out, {0.0f, 2.0f, 0.0f, 0.0f}, log_transform(), 0, 1e-8f).process();
  const std::vector<float> blurred = read(out);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    ASSERT_EQ(blurred[i], pixels[i]);
    ASSERT_EQ(blurred[i + 2], pixels[i + 2]);
    ASSERT_EQ(blurred[i + 3], pixels[i + 3]);
  }
}

// Long tables shared by every channel go through the transform; with one channel's table
// different the same blur runs directly. Both agree, also with zero outside the image.
TEST_F(GaussianBlurDeviceTest, TransformAgreesWithTheDirectConvolution) {
  const std::vector<float> pixels = picture(kW, kH);
  for (const int edge_mode : {0, 1}) {
    SCOPED_TRACE(edge_mode);
    const Texture image = texture(kW, kH, pixels), through_fft = blank(kW, kH), direct = blank(kW, kH);
    GaussianBlur(queue(), image, through_fft, {40.0f, 40.0f, 40.0f, 40.0f}, ChannelTransform{}, edge_mode)
        .process();
    GaussianBlur(queue(), image, direct, {40.0f, 40.0f, 40.0f, 20.0f}, ChannelTransform{}, edge_mode).process();
    const std::vector<float> a = read(through_fft), b = read(direct);
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (i % 4 == 3) continue;  // alpha has its own radius in the direct run
      ASSERT_NEAR(a[i], b[i], 2e-6f) << "float " << i;
    }
  }
}

}  // namespace
}  // namespace vantrell
