// Film compression on PoCL equals the shared host maths.
#include "kernels/film_compression.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vantrell
