// Clipping colours' argument table on the recording back end and its maths on the host.
#include "kernels/clipping_colors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "framework/shaders/shared/clipping_colors.h"
#include "state/output.h"
#include "tests/support/recording_fixture.h"
#include "tests/kernels/launch_args.h"
#include "tests/kernels/luma_pixel.h"

namespace vantrell {
namespace {

// Covers clipping colours without a device. The first test reads the launch size and the bound
// levels from the recording back end; the others call the shared vntr_clipping_colors on the host
// with lumas below, exactly at, between and above the levels.
class ClippingColorsTest : public testing::RecordingTest {};

TEST_F(ClippingColorsTest, BindsTheLevelsTheShortFormStartsAtZeroAndOne) {
  const auto desc = make_texture_desc_2d(8, 4);
  ClippingColorsKernel kernel(queue_, TextureHolder::Make(queue_, desc),
                              TextureHolder::Make(queue_, desc));
  recording::Launch launch = testing::only_launch(*backend_, kernel);
  EXPECT_EQ(launch.kernel_name, "kernel_clipping_colors");
  // A width of 8 makes 2 work items across, while the 4 rows stay 4.
  EXPECT_EQ(launch.size, (LaunchSize{2, 4, 1}));  // four pixels a work item
  testing::expect_scalar_args(launch, 2, {0.0f, 1.0f}, 0.0f);
  // New levels must reach the next launch of the same kernel object, without building it again.
  kernel.set_levels(0.25f, 0.75f);
  testing::expect_scalar_args(testing::only_launch(*backend_, kernel), 2, {0.25f, 0.75f}, 0.0f);
}

TEST_F(ClippingColorsTest, DefaultLevelsPaintTheirOwnLumasBlueAndRedAndKeepAlpha) {
  const states::ClippingColors defaults;
  const vntr_float4 low = testing::pixel_of_luma(defaults.low, 2, vntr_luma_601);
  const vntr_float4 high = testing::pixel_of_luma(defaults.high, 1, vntr_luma_601);
  const vntr_float4 blue = vntr_clipping_colors(low, defaults.low, defaults.high);
  const vntr_float4 red = vntr_clipping_colors(high, defaults.low, defaults.high);
  EXPECT_EQ((std::array{blue.x, blue.y, blue.z, blue.w}), (std::array{0.0f, 0.0f, 1.0f, 0.5f}));
  EXPECT_EQ((std::array{red.x, red.y, red.z, red.w}), (std::array{1.0f, 0.0f, 0.0f, 0.5f}));
  // One step inside the levels leaves the colour alone.
  const vntr_float4 above_low =
      vntr_make_float4(0.0f, 0.0f, std::nextafter(low.z, 1.0f), 0.5f);
  // Looking at z is enough: a pixel painted blue would have z = 1, and one painted red z = 0.
  EXPECT_EQ(vntr_clipping_colors(above_low, defaults.low, defaults.high).z, above_low.z);
}

TEST_F(ClippingColorsTest, LevelsZeroAndOneChangeOnlyLumasAtOrBeyondThem) {
  // Both comparisons include the level itself, and lumas outside 0..1 count as clipped. Red -0.1
  // has luma -0.03 and turns blue, green 2.0 has 1.17 and turns red, while red 0.001 has 0.0003,
  // just above 0, and stays.
  const struct {
    vntr_float4 in;
    float r, g, b;
  } cases[] = {
      {vntr_make_float4(0.0f, 0.0f, 0.0f, 1), 0, 0, 1},
      {vntr_make_float4(-0.1f, 0.0f, 0.0f, 1), 0, 0, 1},
      {vntr_make_float4(0.001f, 0.0f, 0.0f, 1), 0.001f, 0, 0},
      {testing::pixel_of_luma(1.0f, 1, vntr_luma_601), 1, 0, 0},
      {vntr_make_float4(0.0f, 2.0f, 0.0f, 1), 1, 0, 0},
      {vntr_make_float4(0.5f, 0.6f, 0.7f, 1), 0.5f, 0.6f, 0.7f},
  };
  for (const auto& c : cases) {
    const vntr_float4 out = vntr_clipping_colors(c.in, 0.0f, 1.0f);
    EXPECT_EQ((std::array{out.x, out.y, out.z}), (std::array{c.r, c.g, c.b}))
        << c.in.x << " " << c.in.y << " " << c.in.z;
  }
}

// With low 0.6 and high 0.4 a luma of 0.5 is both at or below low and at or above high. The low
// test decides, so 0.3 and 0.5 come out blue and only 0.7 red.
TEST_F(ClippingColorsTest, BlueWinsWhenLowIsAtLeastHigh) {
  for (const float y : {0.3f, 0.5f, 0.7f}) {
    const vntr_float4 out = vntr_clipping_colors(vntr_make_float4(y, y, y, 1), 0.6f, 0.4f);
    EXPECT_EQ((std::array{out.x, out.y, out.z}),
              y <= 0.6f ? (std::array{0.0f, 0.0f, 1.0f}) : (std::array{1.0f, 0.0f, 0.0f}))
        << y;
  }
}

}  // namespace
}  // namespace vantrell
