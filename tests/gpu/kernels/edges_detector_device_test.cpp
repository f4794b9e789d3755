// EdgesDetector on PoCL.
#include <gtest/gtest.h>

#include <vector>

#include "gpu/kernels/edges_detector.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

// Runs EdgesDetector on a device and checks the texels read back from its destination. A flat
// image goes into a destination of half the size, and a vertical step into one of equal size, both
// separate and in place.
class EdgesDetectorDeviceTest : public testing::DeviceTest {};

TEST_F(EdgesDetectorDeviceTest, EdgesOfAFlatImageAreZero) {
  // Alpha is 0.6 here as well, so the 1 expected in the output's alpha cannot be a copy of the
  // source's.
  const Texture flat = texture(kW, kH, std::vector<float>(kW * kH * 4, 0.6f));
  const Texture out = blank(kW / 2, kH / 2);
  EdgesDetector(queue(), {1.0f, 2.0f, 3.0f, 4.0f}, flat, out).process();
  const std::vector<float> edges = read(out);
  for (std::size_t i = 0; i < edges.size(); ++i)
    ASSERT_NEAR(edges[i], i % 4 == 3 ? 1.0f : 0.0f, 1e-6f) << "float " << i;
}

// Into a destination of the source's size, also the source itself: a vertical step gives
// edges along it and none far from it; alpha 1.
TEST_F(EdgesDetectorDeviceTest, StepGivesEdgesAlongItAtTheSourcesSize) {
  constexpr std::uint64_t kWide = 64;
  std::vector<float> step(kWide * kH * 4);
  // i / 4 is the texel and the remainder its column: columns 0 to 31 are 0.1 and 32 to 63 are 0.9.
  for (std::size_t i = 0; i < step.size(); ++i) step[i] = (i / 4) % kWide < kWide / 2 ? 0.1f : 0.9f;
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place);
    // The source is uploaded again for each round, since the in-place run overwrites it.
    const Texture source = texture(kWide, kH, step);
    const Texture out = in_place ? source : blank(kWide, kH);
    EdgesDetector(queue(), {1.0f, 1.0f, 1.0f, 1.0f}, source, out).process();
    const std::vector<float> edges = read(out);
    // Samples come from the middle row, away from the top and bottom borders.
    const auto at = [&](std::uint64_t x, int c) { return edges[(kH / 2 * kWide + x) * 4 + std::size_t(c)]; };
    EXPECT_GT(at(kWide / 2, 0), 0.05f);
    EXPECT_NEAR(at(2, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(at(kWide - 3, 1), 0.0f, 1e-6f);
    EXPECT_EQ(at(kWide / 2, 3), 1.0f);
  }
}

}  // namespace
}  // namespace vantrell
