// Film compression's argument table on the recording back end and its maths on the host.
#include "kernels/film_compression.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/shaders/shared/film_compression.h"
#include "tests/support/recording_fixture.h"
#include "tests/kernels/launch_args.h"
#include "tests/kernels/pixel_fixture.h"

namespace vantrell {
namespace {

class FilmCompressionTest : public testing::RecordingTest {
 protected:
  recording::Launch launch_of(const State& state) {
    FilmCompression kernel(queue_, State{}, texture(8, 4), texture(8, 4));
    kernel.update(state);
    const recording::Launch launch = testing::only_launch(*backend_, kernel);
    EXPECT_EQ(launch.kernel_name, "kernel_vantrell_film_compression");
    return launch;
  }
};

TEST_F(FilmCompressionTest, SendsMappedImpactRangeWhitePointAndDensity) {
  State state;
  testing::expect_scalar_args(launch_of(state), 2, {0.6f, 0.27f, 1.0f, 0.5f});
  state.film_compression.white_point.value = 50.0f;
  state.film_compression.range.value = 100.0f;
  state.film_compression.impact.value = 0.0f;
  state.film_compression.color_density.value = 20.0f;
  testing::expect_scalar_args(launch_of(state), 2, {0.0f, 0.9f, 0.5f, 0.2f});
}

struct Settings {
  float tone, threshold, white_point, preserve;
};

vntr_float4 compress(const Settings& s, vntr_float4 c) {
  return vntr_film_compression(c, s.tone, s.threshold, s.white_point, s.preserve);
}

TEST_F(FilmCompressionTest, ImpactZeroAtWhitePointOneIsTheIdentityWithAlphaOne) {
  for (float threshold : {0.0f, 0.27f, 0.9f}) {
    for (float preserve : {0.0f, 1.0f}) {
      for (float v : {0.0f, 0.2f, 0.55f, 0.8f, 1.0f}) {
        const vntr_float4 c = vntr_make_float4(v, 1.0f - v, 0.5f * v, 0.3f);
        const vntr_float4 out = compress({0.0f, threshold, 1.0f, preserve}, c);
        EXPECT_NEAR(out.x, c.x, 1e-6f);
        EXPECT_NEAR(out.y, c.y, 1e-6f);
        EXPECT_NEAR(out.z, c.z, 1e-6f);
        EXPECT_EQ(out.w, 1.0f);
      }
    }
  }
}

// Each setting at both ends and the middle of its range, the others at their defaults.
const Settings kRanges[] = {
    {0.0f, 0.27f, 1.0f, 0.5f}, {0.5f, 0.27f, 1.0f, 0.5f}, {1.0f, 0.27f, 1.0f, 0.5f},
    {0.6f, 0.0f, 1.0f, 0.5f},  {0.6f, 0.45f, 1.0f, 0.5f}, {0.6f, 0.9f, 1.0f, 0.5f},
    {0.6f, 0.27f, 0.5f, 0.5f}, {0.6f, 0.27f, 0.85f, 0.5f}, {0.6f, 0.27f, 1.2f, 0.5f},
    {0.6f, 0.27f, 1.0f, 0.0f}, {0.6f, 0.27f, 1.0f, 1.0f}, {1.0f, 0.9f, 1.2f, 1.0f},
};

TEST_F(FilmCompressionTest, MonotoneAlongAGreyRampAndRaisesHighlightsTowardsWhite) {
  for (const Settings& s : kRanges) {
    SCOPED_TRACE(::testing::Message() << s.tone << " " << s.threshold << " " << s.white_point
                                      << " " << s.preserve);
    const std::vector<float> out =
        testing::expect_grey_monotone([&](vntr_float4 c) { return compress(s, c); });
    for (std::size_t i = 0; i < out.size(); ++i) {  // a shoulder, never below the rescaled grey
      EXPECT_GE(out[i], fmin(i / 400.0f / s.white_point, 1.0f) - 1e-6f) << i;
    }
  }
  // Below the threshold nothing changes; the roll-off grows with the tone.
  const vntr_float4 dark = compress({1.0f, 0.5f, 1.0f, 0.5f}, vntr_make_float4(0.3f, 0.3f, 0.3f, 1));
  EXPECT_FLOAT_EQ(dark.x, 0.3f);
  const vntr_float4 mild = compress({0.3f, 0.27f, 1.0f, 0.5f}, vntr_make_float4(0.8f, 0.8f, 0.8f, 1));
  const vntr_float4 strong = compress({1.0f, 0.27f, 1.0f, 0.5f}, vntr_make_float4(0.8f, 0.8f, 0.8f, 1));
  EXPECT_GT(strong.x, mild.x);
  EXPECT_GT(mild.x, 0.8f);
}

TEST_F(FilmCompressionTest, PreserveSaturationKeepsTheColourDifferences) {
  const vntr_float4 c = vntr_make_float4(0.9f, 0.6f, 0.5f, 1.0f);
  const vntr_float4 kept = compress({1.0f, 0.0f, 1.0f, 1.0f}, c);
  const vntr_float4 free = compress({1.0f, 0.0f, 1.0f, 0.0f}, c);
  EXPECT_NEAR(kept.x - kept.y, c.x - c.y, 1e-5f);
  EXPECT_NEAR(kept.y - kept.z, c.y - c.z, 1e-5f);
  EXPECT_LT(free.x - free.z, c.x - c.z);  // the shoulder squeezes channels together
}

TEST_F(FilmCompressionTest, AWhitePointOfZeroStaysFinite) {
  for (float wp : {0.0f, -1.0f}) {
    const vntr_float4 out = compress({0.6f, 0.27f, wp, 0.5f}, vntr_make_float4(0.0f, 0.5f, 1.0f, 1));
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
    EXPECT_EQ(out.y, 1.0f);
  }
}

}  // namespace
}  // namespace vantrell
