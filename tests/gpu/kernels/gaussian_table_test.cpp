// The blur tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "gpu/kernels/gaussian_table.h"

namespace vantrell {
namespace {

TEST(GaussianTableTest, FastBlurTablesArePinned) {
  struct Case {
    float radius;
    int mode;
    int taps;
    float sigma;
  } cases[] = {
      {268.8f, 0, 1075, 179.2f}, {8.0f, 0, 31, 16.0f / 3.0f}, {1.3f, 0, 7, 2.6f / 3.0f},
      {0.5f, 0, 3, 1.0f / 3.0f}, {25.2f, 1, 103, 25.2f},      {8.0f, 1, 31, 8.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.radius << " mode " << c.mode);
    const GaussianTable table = fast_blur_table(c.radius, c.mode);
    ASSERT_EQ(table.taps(), c.taps);
    EXPECT_FLOAT_EQ(table.sigma, c.sigma);
    EXPECT_NEAR(std::accumulate(table.weights.begin(), table.weights.end(), 0.0), 1.0, 1e-5);
    // Symmetric, peaked at the centre, each tap exp(-0.5 (d / sigma)^2) of the centre's.
    const int half = table.half();
    for (int d = 1; d <= half; ++d) {
      EXPECT_EQ(table.weights[half - d], table.weights[half + d]);
      EXPECT_NEAR(table.weights[half + d] / table.weights[half],
                  std::exp(-0.5 * (d / c.sigma) * (d / c.sigma)), 1e-5);
    }
  }
  // The wider table of mode 1 spreads more weight away from the centre.
  EXPECT_LT(fast_blur_table(8.0f, 1).weights[15], fast_blur_table(8.0f, 0).weights[15]);
  for (const float r : {0.0f, -1.0f, std::nanf("")}) {
    EXPECT_EQ(fast_blur_table(r, 0).weights, (std::vector<float>{0.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(fast_blur_table(r, 0).is_identity());
  }
}

TEST(GaussianTableTest, GaussianBlurTablesAreCutAtTheAccuracy) {
  // Half width ceil(sigma sqrt(-2 ln accuracy)).
  EXPECT_EQ(gaussian_blur_table(3.0f, 0.001f).taps(), 2 * 12 + 1);
  EXPECT_EQ(gaussian_blur_table(2.574015f, 1e-8f).taps(), 2 * 16 + 1);
  const GaussianTable table = gaussian_blur_table(3.0f, 0.001f);
  EXPECT_EQ(table.sigma, 3.0f);
  EXPECT_NEAR(std::accumulate(table.weights.begin(), table.weights.end(), 0.0), 1.0, 1e-6);
  // The outermost tap is the first below the accuracy.
  EXPECT_LT(table.weights.front() / table.weights[12], 0.001f);
  EXPECT_GE(table.weights[1] / table.weights[12], 0.001f);
  EXPECT_EQ(gaussian_blur_table(0.0f, 1e-8f).weights, (std::vector<float>{1.0f}));
}

}  // namespace
}  // namespace vantrell
