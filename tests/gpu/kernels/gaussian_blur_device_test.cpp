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

}  // namespace
}  // namespace vantrell
