// Film expand's argument table on the recording back end and its maths on the host.
#include "kernels/film_expand.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/shaders/shared/film_expand.h"
#include "tests/support/recording_fixture.h"
#include "tests/kernels/launch_args.h"
#include "tests/kernels/pixel_fixture.h"

namespace vantrell {
namespace {

// Checks film expand without a device, in two halves. The first records the launch of a kernel
// built from a State and checks its size and scalar arguments; the second calls the shared shader
// functions directly with points already divided by a hundred. Agreement between device and host
// is a separate matter, so the expected values here are worked out by hand.
class FilmExpandTest : public testing::RecordingTest {
 protected:
  // The checks are EXPECT and not ASSERT because the function returns a value, and gtest's fatal
  // assertions need a void function.
  recording::Launch launch_of(const State& state) {
    FilmExpandKernel kernel(queue_, state, texture(8, 4), texture(8, 4));
    const recording::Launch launch = testing::only_launch(*backend_, kernel);
    EXPECT_EQ(launch.kernel_name, "kernel_film_expand");
    EXPECT_EQ(launch.size, (LaunchSize{2, 4, 1}));  // four pixels a work item
    return launch;
  }
};

TEST_F(FilmExpandTest, SendsPointsOverAHundredImpactAndMode) {
  State state;
  // Scalars start at index 2, after the two textures.
  testing::expect_scalar_args(launch_of(state), 2, {0.0f, 1.0f, 1.0f, std::int32_t{VNTR_Normal}});
  state.expand.blacks.value = -20.0f;
  state.expand.whites.value = 120.0f;
  state.expand.value.impact = 0.25f;
  state.expand.value.mode = VNTR_Overlay;
  testing::expect_scalar_args(launch_of(state), 2, {-0.2f, 1.2f, 0.25f, std::int32_t{VNTR_Overlay}});
}

TEST_F(FilmExpandTest, DefaultsOnlyClampAndWidePointsLowerContrast) {
  for (float v : {-0.3f, 0.0f, 0.25f, 1.0f, 1.7f}) {
    const vntr_float4 out = vntr_film_expand(vntr_make_float4(v, v, v, 0.4f), 0.0f, 1.0f, 1.0f,
                                             VNTR_BLEND_NORMAL);
    // Exact on purpose: (v - 0) / (1 - 0) is v itself, so only the clamp may change it, as -0.3 to
    // 0 and 1.7 to 1.
    EXPECT_EQ(out.x, fmin(fmax(v, 0.0f), 1.0f));
    EXPECT_EQ(out.w, 0.4f);
  }
  const vntr_float4 wide = vntr_film_expand(vntr_make_float4(0.0f, 0.5f, 1.0f, 1.0f), -0.2f, 1.2f,
                                            1.0f, VNTR_BLEND_NORMAL);
  // Black gives (0 + 0.2) / (1.2 + 0.2), about 0.143, and white 1.2 / 1.4, about 0.857, so the
  // range shrinks around 0.5.
  EXPECT_NEAR(wide.x, 0.2f / 1.4f, 1e-6f);
  EXPECT_NEAR(wide.y, 0.5f, 1e-6f);
  EXPECT_NEAR(wide.z, 1.2f / 1.4f, 1e-6f);
  // Impact mixes with the source; the mode's blend applies.
  const vntr_float4 half = vntr_film_expand(vntr_make_float4(0.2f, 0.2f, 0.2f, 1), 0.1f, 0.5f,
                                            0.5f, VNTR_BLEND_NORMAL);
  // The expanded value is (0.2 - 0.1) / (0.5 - 0.1) = 0.25, and half of it with half of the source
  // 0.2 gives 0.225.
  EXPECT_NEAR(half.x, 0.5f * 0.2f + 0.5f * 0.25f, 1e-6f);
  const vntr_float4 add = vntr_film_expand(vntr_make_float4(0.2f, 0.2f, 0.2f, 1), 0.1f, 0.5f,
                                           1.0f, VNTR_BLEND_ADD);
  // Add at full impact sums the source and the expanded value, 0.2 + 0.25.
  EXPECT_NEAR(add.x, 0.45f, 1e-6f);
}

TEST_F(FilmExpandTest, EqualPointsGiveAStepAtTheBlackPointAndNeverNaN) {
  for (const float points : {0.3f, 0.0f}) {
    for (const float v : {-1.0f, points - 0.01f, points, points + 0.01f, 1.0f, 2.0f}) {
      const float e = vntr_film_expand_channel(v, points, points);
      EXPECT_FALSE(std::isnan(e));
      // The comparison is strict, so a value right on the point, where the plain formula is 0 / 0,
      // gives 0.
      EXPECT_EQ(e, v > points ? 1.0f : 0.0f) << v;
    }
  }
  // Crossed points behave the same way.
  EXPECT_EQ(vntr_film_expand_channel(0.5f, 0.3f, 0.2f), 1.0f);
  // 0.25 lies between the crossed points and still gives 0, so the black point alone sets the
  // step; the plain formula would give 0.5.
  EXPECT_EQ(vntr_film_expand_channel(0.25f, 0.3f, 0.2f), 0.0f);
}

TEST_F(FilmExpandTest, MonotoneAlongAGreyRampOverThePointRanges) {
  const struct {
    float black, white;
  } ranges[] = {{-0.2f, 1.0f}, {0.05f, 1.0f}, {0.3f, 1.0f}, {0.0f, 0.3f},
                {0.0f, 0.75f}, {0.0f, 1.2f},  {0.3f, 0.3f}, {-0.2f, 1.2f}};
  // The pair 0.3, 0.3 puts the step through the same check as the slopes.
  for (const auto& r : ranges) {
    SCOPED_TRACE(::testing::Message() << r.black << " " << r.white);
    testing::expect_grey_monotone([&](vntr_float4 c) {
      return vntr_film_expand(c, r.black, r.white, 1.0f, VNTR_BLEND_NORMAL);
    });
  }
}

}  // namespace
}  // namespace vantrell
