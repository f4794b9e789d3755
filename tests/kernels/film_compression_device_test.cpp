// Film compression on PoCL equals the shared host maths.
#include "kernels/film_compression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/shaders/shared/film_compression.h"
#include "tests/kernels/state_kernel_fixture.h"

namespace vantrell {
namespace {

class FilmCompressionDeviceTest : public testing::StateKernelDeviceTest {};

TEST_F(FilmCompressionDeviceTest, EqualsTheHostMathsAndWritesAlphaOne) {
  const std::vector<float> pixels = testing::colour_ramp();
  State neutral;
  neutral.film_compression.impact.value = 0.0f;
  State strong;
  strong.film_compression.impact.value = 100.0f;
  strong.film_compression.white_point.value = 85.0f;
  strong.film_compression.range.value = 10.0f;
  strong.film_compression.color_density.value = 80.0f;
  for (const State& state : {State{}, neutral, strong}) {
    const FilmCompression::Args a = FilmCompression::args(state.film_compression);
    const std::vector<float> out = run<FilmCompression>(state, pixels);
    expect_near(out, testing::map_pixels(pixels, [&](vntr_float4 c) {
                  return vntr_film_compression(c, a.highlights_tone, a.highlights_threshold,
                                               a.white_point, a.preserve_saturation);
                }),
                1e-4f);
    for (std::size_t i = 3; i < out.size(); i += 4) ASSERT_EQ(out[i], 1.0f);
  }
}

// Over colours from 1e-6 to 1e3 (with black and negatives), at the default and the strongest
// tone, the device's own power keeps the roll-off within the tolerance of the host maths, relative
// above 1.
TEST_F(FilmCompressionDeviceTest, EqualsTheHostMathsOverAWideRange) {
  constexpr std::uint64_t w = testing::kRampWidth, h = 3;
  std::vector<float> pixels(w * h * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const float magnitude = std::pow(10.0f, -6.0f + 9.0f * float(i) / float(pixels.size()));
    pixels[i] = i % 4 == 3 ? 1.0f : i % 13 == 0 ? 0.0f : i % 11 == 0 ? -0.3f : magnitude;
  }
  for (float impact : {60.0f, 100.0f}) {
    SCOPED_TRACE(impact);
    State state;
    state.film_compression.impact.value = impact;
    const FilmCompression::Args a = FilmCompression::args(state.film_compression);
    const std::vector<float> out = run<FilmCompression>(state, pixels, w, h);
    const std::vector<float> expected = testing::map_pixels(pixels, [&](vntr_float4 c) {
      return vntr_film_compression(c, a.highlights_tone, a.highlights_threshold, a.white_point, a.preserve_saturation);
    });
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_NEAR(out[i], expected[i], 1e-4f * std::fmax(1.0f, std::fabs(expected[i]))) << i << " " << pixels[i];
    }
  }
}

// On a grey ramp on PoCL: below the threshold the ramp is left exactly, the highlights come
// out darker and the ramp never falls, at the settings where the unlimited opacity fell.
TEST_F(FilmCompressionDeviceTest, GreyRampKeepsItsShadowsAndRollsOffItsHighlights) {
  const std::uint64_t n = testing::kRampWidth * testing::kRampHeight;
  std::vector<float> ramp;
  for (std::uint64_t i = 0; i < n; ++i) {
    const float v = float(i) / float(n - 1);
    ramp.insert(ramp.end(), {v, v, v, 1.0f});
  }
  const struct {
    float impact, range, white_point;
  } cases[] = {{60, 30, 100}, {100, 30, 100}, {100, 100, 120}, {100, 60, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.impact << " " << c.range << " " << c.white_point);
    State state;
    state.film_compression.impact.value = c.impact;
    state.film_compression.range.value = c.range;
    state.film_compression.white_point.value = c.white_point;
    const float threshold = FilmCompression::args(state.film_compression).highlights_threshold;
    const std::vector<float> out = run<FilmCompression>(state, ramp);
    for (std::uint64_t i = 0; i < n; ++i) {
      const float v = ramp[4 * i], o = out[4 * i];
      if (v <= threshold) {
        ASSERT_EQ(o, v) << v;
      }
      if (i > 0) {
        ASSERT_GE(o, out[4 * (i - 1)] - 1e-6f) << v;
      }
      if (c.white_point >= 100 && v > threshold + 0.05f && v < 0.99f) {
        ASSERT_LT(o, v) << v;
      }
    }
  }
}

}  // namespace
}  // namespace vantrell
