/*
 * Checks which arguments the vignette kernel is launched with, using a recording backend in place
 * of reading pixels. Tests set options in a State, run() processes one kernel and returns the
 * recorded launch, and the tests read its arguments by slot number. The slots follow the
 * parameters of the shared pixel function from the centre in slot 2 to the region's corners in 13
 * and 14, so a change in argument order must be made here too. The last test calls that shared
 * function directly on the host.
 */
#include "kernels/vignette.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "framework/shaders/shared/vignette.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using recording::Launch;

class VignetteTest : public testing::RecordingTest {
 protected:
  Launch run(const State& state, ViewportPtr viewport = {}) {
    const auto desc = make_texture_desc_2d(80, 45);
    VignetteKernel kernel(queue_, state, TextureHolder::Make(queue_, desc),
                          TextureHolder::Make(queue_, desc));
    kernel.set_aux_texture(std::move(viewport));
    // Cleared after the set-up, so that only what process() launches is counted.
    backend_->clear();
    kernel.process();
    const auto launches = backend_->launches();
    EXPECT_EQ(launches.size(), 1u);
    // The expectation above does not stop the test; at() throws on an empty list instead of
    // reading past its end.
    return launches.at(0);
  }
};

TEST_F(VignetteTest, DefaultArguments) {
  const Launch l = run(State{});
  EXPECT_EQ(l.kernel_name, VignetteKernel::kName);
  EXPECT_EQ(float2_arg(l, 2), (math::float2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(float_arg(l, 3), -0.5f);
  EXPECT_FLOAT_EQ(float_arg(l, 4), 1.5f);
  EXPECT_EQ(float_arg(l, 5), -0.25f);
  EXPECT_EQ(float_arg(l, 6), 0.0f);
  EXPECT_EQ(float_arg(l, 7), 1.0f);
  // Slots 8 to 12 are the gate's height, offset, border, left and right. With default options the
  // first four are 0 and the right side is the texture's width, 80.
  for (int i = 8; i <= 11; ++i) EXPECT_EQ(int_arg(l, i), 0) << i;
  EXPECT_EQ(int_arg(l, 12), 80);
  EXPECT_EQ(float2_arg(l, 13), (math::float2{0.0f, 0.0f}));
  EXPECT_EQ(float2_arg(l, 14), (math::float2{1.0f, 1.0f}));
}

// Mask view and a centre drag in progress give a hard edge at the gradient, -3 stops at
// full opacity, whatever the feather, exposure and opacity hold; so does a feather of 0.
TEST_F(VignetteTest, MaskModeAndZeroFeather) {
  // The order matters: the loop treats indices 0 and 1 as mask modes and index 2 as the plain zero
  // feather.
  const std::function<void(states::Vignette&)> cases[] = {
      [](states::Vignette& v) { v.mask_view.mode = true; },
      [](states::Vignette& v) { v.position.in_progress = true; },
      [](states::Vignette& v) { v.gradient[1].value = 0.0f; }};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    State state;
    auto& v = state.vignette_options;
    // These values differ from the forced ones, so an option leaking through in a mask mode would
    // be seen.
    v.gradient[0].value = 30.0f;
    v.gradient[1].value = 60.0f;
    v.exposure.value = 1.5f;
    v.opacity.value = 20.0f;
    // Applied last, so that the third case replaces the feather of 60 with 0.
    cases[i](v);
    const Launch l = run(state);
    // 30 becomes 0.3, and small margins on both sides keep the start below the end, which leaves a
    // very narrow ramp.
    EXPECT_FLOAT_EQ(float_arg(l, 3), 0.3f - 0.0001f) << i;
    EXPECT_FLOAT_EQ(float_arg(l, 4), 0.3f + 0.001f) << i;
    const bool mask_mode = i < 2;
    EXPECT_EQ(float_arg(l, 5), mask_mode ? -3.0f : 1.5f) << i;
    EXPECT_FLOAT_EQ(float_arg(l, 7), mask_mode ? 1.0f : 0.2f) << i;
  }
}

TEST_F(VignetteTest, RatioCentreAndRegion) {
  // The ratio is sent as a hundredth of the option, sign kept.
  const struct {
    float ratio, sent;
  } ratios[] = {{-100.0f, -1.0f}, {100.0f, 1.0f}, {50.0f, 0.5f}, {0.0f, 0.0f}};
  for (const auto& c : ratios) {
    State state;
    state.vignette_options.ratio.value = c.ratio;
    EXPECT_FLOAT_EQ(float_arg(run(state), 6), c.sent) << c.ratio;
  }
  // Each axis maps by (p + 1) / 2 without flipping y: 0.5 gives 0.75 and -0.5 gives 0.25.
  const struct {
    float x, y;
    math::float2 centre;
  } positions[] = {
      {-1.0f, -1.0f, {0.0f, 0.0f}}, {1.0f, 1.0f, {1.0f, 1.0f}}, {0.5f, -0.5f, {0.75f, 0.25f}}};
  for (const auto& c : positions) {
    State state;
    state.vignette_options.position.coord = {c.x, c.y};
    EXPECT_EQ(float2_arg(run(state), 2), c.centre);
  }
  // The viewport holds origin and size, while slot 14 takes the far corner: 0.1 + 0.5 = 0.6 and
  // 0.2 + 0.5 = 0.7.
  const Launch l = run(State{}, std::make_shared<Viewport>(Viewport{{0.1f, 0.2f}, {0.5f, 0.5f}}));
  EXPECT_EQ(float2_arg(l, 13), (math::float2{0.1f, 0.2f}));
  EXPECT_FLOAT_EQ(float2_arg(l, 14).x(), 0.6f);
  EXPECT_FLOAT_EQ(float2_arg(l, 14).y(), 0.7f);
}

// A region with min >= max on an axis stands for the whole frame; outside a valid region the
// colour stays.
TEST(VignetteMathsTest, InvalidRegionIsTheWholeFrame) {
  const vntr_float4 c{0.8f, 0.6f, 0.4f, 0.3f};
  // Everything but the pixel and the region is fixed: a 64 by 36 frame, centred, falling off from
  // 0.2 to 0.4 at exposure -1 and full opacity.
  const auto at = [&](int x, int y, vntr_float2 lo, vntr_float2 hi) {
    return vntr_vignette_pixel(c, x, y, 64, 36, {0.5f, 0.5f}, 0.2f, 0.4f, -1.0f, 0.0f, 1.0f, 0, 0,
                               0, 0, 64, lo, hi);
  };
  const vntr_float2 whole_lo{0.0f, 0.0f}, whole_hi{1.0f, 1.0f};
  // Equal bounds on x alone, reversed bounds on y alone, then both axes reversed; one bad axis is
  // enough.
  const vntr_float2 invalid[][2] = {
      {{0.5f, 0.2f}, {0.5f, 0.9f}}, {{0.1f, 0.8f}, {0.9f, 0.3f}}, {{0.7f, 0.7f}, {0.2f, 0.2f}}};
  for (const auto& region : invalid) {
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 35}, {32, 18}, {50, 5}}) {
      const vntr_float4 expected = at(x, y, whole_lo, whole_hi);
      const vntr_float4 got = at(x, y, region[0], region[1]);
      EXPECT_EQ(got.x, expected.x) << x << "," << y;
      EXPECT_EQ(got.z, expected.z) << x << "," << y;
    }
  }
  // The same corner pixel does darken with the whole frame as region, which gives the unchanged
  // colour below its meaning.
  EXPECT_LT(at(0, 0, whole_lo, whole_hi).x, c.x);
  // Pixel (0, 0) has its centre near 0.008 on x, well under the lower bound of 0.25.
  const vntr_float4 outside = at(0, 0, {0.25f, 0.25f}, {0.75f, 0.75f});
  EXPECT_EQ(outside.x, c.x);
  EXPECT_EQ(outside.w, c.w);
}

}  // namespace
}  // namespace vantrell
