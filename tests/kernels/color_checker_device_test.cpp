// The colour-checker kernel on PoCL draws the CC24 chart's patches in their colours.
#include "kernels/color_checker.h"

#include <gtest/gtest.h>

#include "framework/shaders/shared/color_checker.h"
#include "tests/kernels/run_fixture.h"

namespace vantrell {
namespace {

// Draws the chart on a device over a plain source and checks it twice: first the centre of each
// patch in all channels, then the red channel of every pixel against the patch that the shared
// function assigns to it. Expected colours come from converting the chart's Lab entries with the
// shared host maths.
class ColorCheckerDeviceTest : public testing::KernelRunDeviceTest {};

TEST_F(ColorCheckerDeviceTest, DrawsEveryCc24PatchInItsColour) {
  const QueueHandle queue = testing::queue();
  // Neither side divides evenly, 67 = 6 * 11 + 1 and 37 = 4 * 9 + 1, so the patch borders depend
  // on rounding.
  constexpr std::uint64_t kW = 67, kH = 37;
  const std::vector<float> out =
      run(std::vector<float>(kW * kH * 4, 0.5f), kW, kH,
                          [&](Texture source, Texture destination) {
                            return ColorCheckerKernel(queue, color_checker_cc24, source,
                                                      destination, true);
                          });
  const Chart& chart = color_checker_cc24;
  for (std::size_t row = 0; row < chart.size(); ++row) {
    for (std::size_t column = 0; column < chart[row].size(); ++column) {
      SCOPED_TRACE(::testing::Message() << "patch " << row << "," << column);
      const math::float3& lab = chart[row][column];
      const vntr_float4 expected = vntr_color_checker_colour(lab.x(), lab.y(), lab.z());
      // The centre of the patch's cell.
      const std::size_t x = (2 * column + 1) * kW / (2 * chart[row].size());
      const std::size_t y = (2 * row + 1) * kH / (2 * chart.size());
      const float* p = &out[(y * kW + x) * 4];
      EXPECT_NEAR(p[0], expected.x, 1e-3f);
      EXPECT_NEAR(p[1], expected.y, 1e-3f);
      EXPECT_NEAR(p[2], expected.z, 1e-3f);
      // The source's alpha is 0.5, so a 1 here must come from the kernel.
      EXPECT_EQ(p[3], 1.0f);
    }
  }
  // Every pixel belongs to the patch the shared maths gives it.
  for (std::size_t i = 0; i < kW * kH; ++i) {
    // Patches are numbered row by row, six to a row, so patch 7 is row 1, column 1.
    const int patch = vntr_color_checker_patch(int(i % kW), int(i / kW), kW, kH, 4, 6);
    const math::float3& lab = chart[patch / 6][patch % 6];
    ASSERT_NEAR(out[i * 4], vntr_color_checker_colour(lab.x(), lab.y(), lab.z()).x, 1e-3f) << i;
  }
}

}  // namespace
}  // namespace vantrell
