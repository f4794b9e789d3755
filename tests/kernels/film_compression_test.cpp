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

// The settings are mapped, then sent as their per-frame record, the one argument after the
// textures; four pixels per work item.
TEST_F(FilmCompressionTest, SendsTheFrameOfMappedImpactRangeWhitePointAndDensity) {
  State state;
  State other;
  other.film_compression.white_point.value = 50.0f;
  other.film_compression.range.value = 100.0f;
  other.film_compression.impact.value = 0.0f;
  other.film_compression.color_density.value = 20.0f;
  const struct {
    const State& state;
    float tone, threshold, white_point, preserve;
  } cases[] = {{state, 0.6f, 0.27f, 1.0f, 0.5f}, {other, 0.0f, 0.9f, 0.5f, 0.2f}};
  for (const auto& c : cases) {
    const FilmCompression::Args a = FilmCompression::args(c.state.film_compression);
    EXPECT_NEAR(a.highlights_tone, c.tone, 1e-6f);
    EXPECT_NEAR(a.highlights_threshold, c.threshold, 1e-6f);
    EXPECT_NEAR(a.white_point, c.white_point, 1e-6f);
    EXPECT_NEAR(a.preserve_saturation, c.preserve, 1e-6f);
    const recording::Launch launch = launch_of(c.state);
    const VNTR_FilmCompressionFrame f = FilmCompression::frame(a);
    testing::expect_record_arg(launch, 2, f);
    EXPECT_NEAR(f.exponent, 3.5f * c.tone, 1e-6f);
    EXPECT_EQ(f.threshold, a.highlights_threshold);
    EXPECT_EQ(launch.size, (LaunchSize{2, 4, 1}));
  }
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

vntr_float4 grey(float v) { return vntr_make_float4(v, v, v, 1.0f); }

// The sliders' ranges: tone 0..1, threshold 0..0.9, white point 0.5..1.2.
constexpr float kWhitePoints[] = {0.5f, 0.85f, 1.0f, 1.2f};

// Colours whose Rec.601 luma is at most the threshold are left exactly, whatever the tone
// and the white point.
TEST_F(FilmCompressionTest, BelowTheThresholdNothingChanges) {
  for (float wp : kWhitePoints) {
    for (float threshold : {0.1f, 0.27f, 0.6f, 0.9f}) {
      for (float tone : {0.3f, 1.0f}) {
        for (float v = 0.0f; v <= threshold; v += 0.01f) {
          const vntr_float4 c = vntr_make_float4(v, 0.8f * v, 1.2f * v, 0.4f);
          if (vntr_luma_601(c) > threshold) continue;
          const vntr_float4 out = compress({tone, threshold, wp, 0.5f}, c);
          ASSERT_EQ(out.x, c.x) << wp << " " << threshold << " " << v;
          ASSERT_EQ(out.y, c.y);
          ASSERT_EQ(out.z, c.z);
          ASSERT_EQ(out.w, 1.0f);
        }
      }
    }
  }
}

// The highlights darken (the copy c x c^(3.5 tone) lies below c), more with more tone and
// with a higher white point; a white point below 1 brightens them instead.
TEST_F(FilmCompressionTest, HighlightsRollOffDarker) {
  const float defaults = compress({0.6f, 0.27f, 1.0f, 0.5f}, grey(0.8f)).x;
  EXPECT_LT(defaults, 0.8f);
  EXPECT_GT(defaults, 0.556f);  // the unlimited smoothstep's 0.556 is the floor
  const float mild = compress({0.3f, 0.27f, 1.0f, 0.5f}, grey(0.8f)).x;
  const float strong = compress({1.0f, 0.27f, 1.0f, 0.5f}, grey(0.8f)).x;
  EXPECT_LT(strong, mild);
  EXPECT_LT(mild, 0.8f);
  float previous = 2.0f;
  for (float wp : kWhitePoints) {
    const float out = compress({0.6f, 0.27f, wp, 0.5f}, grey(0.9f)).x;
    EXPECT_LT(out, previous) << wp;
    previous = out;
  }
  EXPECT_GT(compress({0.6f, 0.27f, 0.5f, 0.5f}, grey(0.9f)).x, 0.9f);
  EXPECT_FLOAT_EQ(compress({0.6f, 0.27f, 1.0f, 0.5f}, grey(1.0f)).x, 1.0f);  // white stays
}

// Over a fine grey ramp the result never falls as the input rises, for every tone and
// threshold of the sliders' ranges at each white point. Without the opacity's limit, tone 1
// with threshold 0.27 fell by a slope of 0.12, and steeper at higher thresholds.
TEST_F(FilmCompressionTest, MonotoneAlongAGreyRampOverTheSlidersRanges) {
  for (float wp : kWhitePoints) {
    for (int t = 0; t <= 20; ++t) {
      for (int h = 0; h <= 18; ++h) {
        const Settings s{t / 20.0f, h * 0.05f, wp, 0.5f};
        SCOPED_TRACE(::testing::Message() << s.tone << " " << s.threshold << " " << wp);
        testing::expect_grey_monotone([&](vntr_float4 c) { return compress(s, c); }, 2000);
        if (HasFailure()) return;
      }
    }
  }
}

TEST_F(FilmCompressionTest, PreserveSaturationKeepsTheColourDifferences) {
  const vntr_float4 c = vntr_make_float4(0.9f, 0.6f, 0.5f, 1.0f);
  const vntr_float4 kept = compress({1.0f, 0.0f, 1.0f, 1.0f}, c);
  const vntr_float4 free = compress({1.0f, 0.0f, 1.0f, 0.0f}, c);
  EXPECT_LT(kept.x, c.x);
  EXPECT_NEAR(kept.x - kept.y, c.x - c.y, 1e-5f);
  EXPECT_NEAR(kept.y - kept.z, c.y - c.z, 1e-5f);
  EXPECT_GT(free.x - free.z, c.x - c.z);  // the per-channel curve spreads the channels
}

TEST_F(FilmCompressionTest, AWhitePointOfZeroStaysFinite) {
  for (float wp : {0.0f, -1.0f}) {
    const vntr_float4 out = compress({0.6f, 0.27f, wp, 0.5f}, vntr_make_float4(0.0f, 0.5f, 1.0f, 1));
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
  }
}

}  // namespace
}  // namespace vantrell
