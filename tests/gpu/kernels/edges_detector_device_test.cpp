// EdgesDetector on PoCL.
#include <gtest/gtest.h>

#include <vector>

#include "gpu/kernels/edges_detector.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class EdgesDetectorDeviceTest : public testing::DeviceTest {};

TEST_F(EdgesDetectorDeviceTest, EdgesOfAFlatImageAreZero) {
  const Texture flat = texture(kW, kH, std::vector<float>(kW * kH * 4, 0.6f));
  const Texture out = blank(kW / 2, kH / 2);
  EdgesDetector(queue(), {1.0f, 2.0f, 3.0f, 4.0f}, flat, out).process();
  const std::vector<float> edges = read(out);
  for (std::size_t i = 0; i < edges.size(); ++i)
    ASSERT_NEAR(edges[i], i % 4 == 3 ? 1.0f : 0.0f, 1e-6f) << "float " << i;
}

}  // namespace
}  // namespace vantrell
