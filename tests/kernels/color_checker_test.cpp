// The colour-checker kernel's argument table on the recording back end and its maths on the
// host.
#include "kernels/color_checker.h"

#include <gtest/gtest.h>

#include "framework/shaders/shared/color_checker.h"
#include "tests/support/recording_fixture.h"
#include "tests/kernels/launch_args.h"

namespace vantrell {
namespace {

class ColorCheckerTest : public testing::RecordingTest {};

TEST_F(ColorCheckerTest, BindsTheChartsLabMapRowsAndColumns) {
  const auto desc = make_texture_desc_2d(60, 40);
  ColorCheckerKernel kernel(queue_, color_checker_cc24, TextureHolder::Make(queue_, desc),
                            TextureHolder::Make(queue_, desc));
  const recording::Launch launch = testing::only_launch(*backend_, kernel);
  EXPECT_EQ(launch.kernel_name, "kernel_color_checker");
  EXPECT_EQ(buffer_arg(launch, 2)->get_length(), 24u * 3u * sizeof(float));
  testing::expect_scalar_args(launch, 3, {std::int32_t{4}, std::int32_t{6}});
  const std::vector<float> map = ColorCheckerKernel::color_map(color_checker_cc24);
  EXPECT_EQ((std::vector<float>(map.begin(), map.begin() + 3)),
            (std::vector<float>{32.32f, 18.28f, 22.41f}));
  EXPECT_EQ((std::vector<float>(map.end() - 3, map.end())),
            (std::vector<float>{18.29f, -0.4f, -1.39f}));
}

TEST_F(ColorCheckerTest, PatchesTileTheImageRowMajorAndNeutralsStayGrey) {
  EXPECT_EQ(vntr_color_checker_patch(0, 0, 60, 40, 4, 6), 0);
  EXPECT_EQ(vntr_color_checker_patch(59, 0, 60, 40, 4, 6), 5);
  EXPECT_EQ(vntr_color_checker_patch(10, 10, 60, 40, 4, 6), 7);
  EXPECT_EQ(vntr_color_checker_patch(59, 39, 60, 40, 4, 6), 23);
  // L* 100 is white; a* = b* = 0 greys come out grey, lighter for a higher L*.
  const vntr_float4 white = vntr_color_checker_colour(100.0f, 0.0f, 0.0f);
  EXPECT_NEAR(white.x, 1.0f, 1e-3f);
  EXPECT_NEAR(white.y, 1.0f, 1e-3f);
  EXPECT_NEAR(white.z, 1.0f, 1e-3f);
  EXPECT_EQ(white.w, 1.0f);
  const vntr_float4 mid = vntr_color_checker_colour(50.0f, 0.0f, 0.0f);
  EXPECT_NEAR(mid.x, mid.y, 1e-3f);
  EXPECT_NEAR(mid.x, mid.z, 1e-3f);
  EXPECT_NEAR(mid.x, 0.4663f, 2e-3f);  // sRGB code value of L* 50
}

}  // namespace
}  // namespace vantrell
