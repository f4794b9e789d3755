// Erosion and dilation on PoCL.
#include <gtest/gtest.h>

#include <vector>

#include "gpu/kernels/morphology.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class MorphologyDeviceTest : public testing::DeviceTest {};

TEST_F(MorphologyDeviceTest, ErodeAndDilateShapeASinglePoint) {
  const std::uint64_t w = 9, h = 7;
  std::vector<float> dot(w * h * 4, 0.0f);
  for (std::size_t c = 0; c < 3; ++c) dot[(3 * w + 4) * 4 + c] = 1.0f;
  const Texture image = texture(w, h, dot);
  DilateKernel(queue(), image, image, 1, 1).process();
  std::vector<float> grown = read(image);
  for (std::uint64_t y = 0; y < h; ++y)
    for (std::uint64_t x = 0; x < w; ++x) {
      const bool inside = x >= 3 && x <= 5 && y >= 2 && y <= 4;
      EXPECT_EQ(grown[(y * w + x) * 4], inside ? 1.0f : 0.0f) << x << "," << y;
      EXPECT_EQ(grown[(y * w + x) * 4 + 3], 0.0f);  // alpha is the centre's
    }
  ErodeKernel(queue(), image, image, 1, 1).process();
  EXPECT_EQ(read(image), dot);  // a 3x3 square erodes back to its centre
}

}  // namespace
}  // namespace vantrell
