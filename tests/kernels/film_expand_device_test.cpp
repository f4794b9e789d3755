// Film expand on PoCL equals the shared host maths.
#include "kernels/film_expand.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/shaders/shared/color_math.h"
#include "framework/shaders/shared/film_expand.h"
#include "tests/kernels/state_kernel_fixture.h"

namespace vantrell {
namespace {

// Runs the expand kernel on the device over a colour ramp and compares its pixels with
// vntr_film_expand on the host. Both sides take their numbers from FilmExpandKernel::args for the
// same State, so a wrong conversion there would reach both alike and is left to the argument test
// on the recording back end.
class FilmExpandDeviceTest : public testing::StateKernelDeviceTest {};

// Blacks and whites are in percent (-20 becomes a black point of -0.2), while impact is already a
// fraction.
State expand_state(float blacks, float whites, float impact, VNTR_BlendingMode mode) {
  State state;
  state.expand.blacks.value = blacks;
  state.expand.whites.value = whites;
  state.expand.value.impact = impact;
  state.expand.value.mode = mode;
  return state;
}

TEST_F(FilmExpandDeviceTest, EqualsTheHostMathsAndKeepsAlpha) {
  const std::vector<float> pixels = testing::colour_ramp();
  for (const State& state : {State{}, expand_state(-20, 120, 1.0f, VNTR_Normal),
                             expand_state(10, 80, 0.6f, VNTR_Overlay),
                             expand_state(5, 90, 0.8f, VNTR_Luminosity),
                             expand_state(30, 30, 1.0f, VNTR_Normal)}) {
    const FilmExpandKernel::Args a = FilmExpandKernel::args(state);
    SCOPED_TRACE(::testing::Message() << a.black_point << " " << a.white_point);
    const std::vector<float> out = run<FilmExpandKernel>(state, pixels);
    expect_near(out, testing::map_pixels(pixels, [&](vntr_float4 c) {
                  return vntr_film_expand(c, a.black_point, a.white_point, a.impact, a.mode);
                }),
                1e-4f);
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_TRUE(std::isfinite(out[i])) << i;
      if (i % 4 == 3) {
        // Alpha must match exactly, since no blend mode may touch it.
        ASSERT_EQ(out[i], pixels[i]);
      }
    }
  }
}

TEST_F(FilmExpandDeviceTest, DefaultsOnlyClamp) {
  const std::vector<float> pixels = testing::colour_ramp();
  // Compared without a tolerance: points 0 and 1 must not add rounding.
  EXPECT_EQ(run<FilmExpandKernel>(State{}, pixels), testing::map_pixels(pixels, vntr_clamp01_rgb));
}

}  // namespace
}  // namespace vantrell
