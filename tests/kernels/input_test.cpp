// The input kernels' argument tables on the recording back end, and their maths on the host.
#include "kernels/input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/shaders/shared/input.h"
#include "gpu/kernels/pass_kernel.h"
#include "tests/support/recording_fixture.h"
#include "tests/kernels/launch_args.h"
#include "tests/kernels/pixel_fixture.h"

namespace vantrell {
namespace {

using testing::expect_scalar_args;

// Checks the input kernels without running them on a device. One group of tests builds kernels on
// a recording back end and inspects the single launch each makes: kernel name, textures, arguments
// and size. The other group calls the shared shader functions directly on the host and checks
// properties such as identity, inversion, monotonicity, kept luma and clamping. The fixture's
// launch helper serves the first group, and the small developer struct with its wrapper serves the
// second.
class InputTest : public testing::RecordingTest {
 protected:
  // Works for kernels whose constructor takes queue, state, source and destination. It also checks
  // that the textures are arguments 0 and 1, so settings start at index 2 in the tests below.
  template <class K>
  recording::Launch launch_of(const State& state) {
    const Texture source = texture(8, 4), destination = texture(8, 4);
    K kernel(queue_, state, source, destination);
    const recording::Launch launch = testing::only_launch(*backend_, kernel);
    EXPECT_EQ(texture_arg(launch, 0), source.get());
    EXPECT_EQ(texture_arg(launch, 1), destination.get());
    return launch;
  }
};

// The settings as mapped, sent as their per-frame record; four pixels per work item.
TEST_F(InputTest, SourceBoostSendsTheFrameOfExposureAndMappedDeveloperSettings) {
  State state;
  const recording::Launch defaults = launch_of<SourceBoost>(state);
  EXPECT_EQ(defaults.kernel_name, "kernel_vantrell_source_boost");
  // The reference point for the mapping: gain_color is 1 when neutral, while the other values are
  // 0.
  const SourceBoost::Args neutral = SourceBoost::args(state);
  EXPECT_EQ(neutral.exposure, 0.0f);
  EXPECT_EQ(neutral.gain, 0.0f);
  EXPECT_EQ(neutral.base_line_in, 0.0f);
  EXPECT_EQ(neutral.gain_color, 1.0f);
  EXPECT_EQ(neutral.color_boost, 0.0f);
  EXPECT_FALSE(neutral.developer_enabled);
  testing::expect_record_arg(defaults, 2, SourceBoost::frame(neutral));
  // Four pixels per work item make a row of 8 into 2 items, and the 4 rows stay as they are.
  EXPECT_EQ(defaults.size, (LaunchSize{2, 4, 1}));

  auto& developer = state.input.developer;
  state.input.camera.exposure.compensation = 1.5f;
  developer.enabled = true;
  developer.contrast.value = 50.0f;
  developer.midtone_point.value = -25.0f;
  developer.color_contrast.value = 40.0f;
  developer.color_boost.value = -100.0f;
  // The sliders are divided by 100, so 50 becomes 0.5, -25 becomes -0.25 and -100 becomes -1.
  // Exposure passes through in stops.
  const SourceBoost::Args a = SourceBoost::args(state);
  EXPECT_EQ(a.exposure, 1.5f);
  EXPECT_FLOAT_EQ(a.gain, 0.5f);
  EXPECT_FLOAT_EQ(a.base_line_in, -0.25f);
  EXPECT_FLOAT_EQ(a.gain_color, 0.4f);
  EXPECT_FLOAT_EQ(a.color_boost, -1.0f);
  EXPECT_TRUE(a.developer_enabled);
  const VNTR_SourceBoostFrame f = SourceBoost::frame(a);
  // Exposure reaches the device as a factor, here 2^1.5 or about 2.83, and not as stops.
  EXPECT_FLOAT_EQ(f.scale, std::exp2(1.5f));
  EXPECT_FLOAT_EQ(f.steepness, 2.5f);
  // The centre is 0.5 minus the mapped midtone, so 0.5 - (-0.25) = 0.75: a negative midtone moves
  // it up.
  EXPECT_FLOAT_EQ(f.centre, 0.75f);
  EXPECT_EQ(f.develop, 1u);
  testing::expect_record_arg(launch_of<SourceBoost>(state), 2, f);

  // update replaces the copy.
  SourceBoost kernel(queue_, State{}, texture(8, 4), texture(8, 4));
  // The kernel was built from a default state, so finding the new record in its launch shows that
  // the update reached the arguments.
  kernel.update(state);
  testing::expect_record_arg(testing::only_launch(*backend_, kernel), 2, f);
}

TEST_F(InputTest, WhiteBalanceSendsMappedTemperatureAndTint) {
  State state;
  const recording::Launch defaults = launch_of<WBKernel>(state);
  EXPECT_EQ(defaults.kernel_name, "kernel_white_balance");
  EXPECT_EQ(defaults.size, (LaunchSize{2, 4, 1}));  // four pixels a work item
  expect_scalar_args(defaults, 2, {0.0f, 0.0f});
  state.input.wb.temperature.value = -100.0f;
  state.input.wb.tint.value = 100.0f;
  // Both sliders are scaled by 0.008, so their ends at 100 land on 0.8 and not on 1. In the next
  // pair, 25 gives 0.2 and -50 gives -0.4.
  expect_scalar_args(launch_of<WBKernel>(state), 2, {-0.8f, 0.8f});
  state.input.wb.temperature.value = 25.0f;
  state.input.wb.tint.value = -50.0f;
  expect_scalar_args(launch_of<WBKernel>(state), 2, {0.2f, -0.4f});
}

TEST_F(InputTest, CameraProfileWithoutAProfileCopiesWithThePassKernel) {
  State state;
  state.input.camera.profile.set_storage_dir_path("/nonexistent/vantrell/");
  // Covers both ways of having no profile: no name at all, and a name in a folder that does not
  // exist.
  for (const char* local_path : {"", "camera.clut"}) {
    state.input.camera.profile.local_path = local_path;
    const Texture source = texture(8, 4), destination = texture(8, 4);
    // The last argument asks for a waiting launch. The check on wait below shows that it is handed
    // on to the pass kernel.
    CameraProfileKernel kernel(queue_, state, source, destination, true);
    EXPECT_FALSE(kernel.get_profile());
    EXPECT_TRUE(kernel.get_extra_inputs().empty());
    // Drops whatever was recorded before this point, so that the count below covers process alone.
    backend_->clear();
    kernel.process();
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kernel_name, PassKernel::kName);
    EXPECT_EQ(texture_arg(launches[0], 0), source.get());
    EXPECT_EQ(texture_arg(launches[0], 1), destination.get());
    EXPECT_TRUE(launches[0].wait);
  }
}

// ---- Host maths -----------------------------------------------------------------------

struct Developer {
  // Filled by position in the tables below, so the order of the fields matters. Neutral is {0, 0,
  // 1, 0}.
  float gain, base_line_in, gain_color, color_boost;
};

// Exposure is fixed at 0 and the developer flag at 1, so any change in colour comes from the
// developer settings or the clamp.
vntr_float4 develop(const Developer& d, vntr_float4 c) {
  return vntr_source_boost(c, 0.0f, d.gain, d.base_line_in, d.gain_color, d.color_boost, 1u);
}

TEST_F(InputTest, DeveloperIsTheIdentityAtNeutralSettings) {
  const Developer neutral{0.0f, 0.0f, 1.0f, 0.0f};
  for (float r : {0.0f, 0.1f, 0.5f, 0.93f, 1.0f}) {
    for (float g : {0.0f, 0.4f, 1.0f}) {
      const vntr_float4 c = vntr_make_float4(r, g, 1.0f - r, 0.3f);
      const vntr_float4 out = develop(neutral, c);
      // Compared exactly and not within a tolerance: neutral settings must return the very same
      // values, with no rounding from a trip through the curves.
      EXPECT_EQ(out.x, c.x);
      EXPECT_EQ(out.y, c.y);
      EXPECT_EQ(out.z, c.z);
      EXPECT_EQ(out.w, 0.3f);
    }
  }
}

// Takes the centre directly and turns it back into the midtone offset the frame expects. A centre
// of 0.3 is passed as 0.2, from which the frame gets 0.5 - 0.2 = 0.3.
float contrast(float x, float gain, float centre) {
  return vntr_input_contrast_at(x, vntr_source_boost_frame(0.0f, gain, 0.5f - centre, 1.0f, 0.0f, 1u));
}

// The norm depends on k alone and has to come from the same k as the curve, or the ends would not
// land on -1 and 1.
float chroma_curve(float x, float k) { return vntr_input_chroma_curve_at(x, k, vntr_input_chroma_norm(k)); }

TEST_F(InputTest, ContrastCurvePassesZeroAndOneAndNegativeGainInverts) {
  // Zero is left out here and checked below for an exact result, while 0.01 on either side tests
  // the curve close to it.
  for (float gain : {-1.0f, -0.5f, -0.01f, 0.01f, 0.5f, 1.0f}) {
    for (float centre : {0.0f, 0.3f, 0.5f, 1.0f}) {
      SCOPED_TRACE(::testing::Message() << gain << " " << centre);
      EXPECT_NEAR(contrast(0.0f, gain, centre), 0.0f, 1e-5f);
      EXPECT_NEAR(contrast(1.0f, gain, centre), 1.0f, 1e-5f);
      for (float x : {0.1f, 0.45f, 0.8f}) {
        // Applying the gain and then its negative about the same centre must return x. The
        // tolerance is wider than for the end points because two curves add their errors.
        EXPECT_NEAR(contrast(contrast(x, gain, centre), -gain, centre), x, 2e-4f);
      }
    }
  }
  // Positive gain steepens around the centre, negative flattens.
  EXPECT_GT(contrast(0.6f, 1.0f, 0.5f), 0.6f);
  EXPECT_LT(contrast(0.6f, -1.0f, 0.5f), 0.6f);
  // The centre is away from x on purpose: with zero gain the curve must return its input exactly
  // wherever the centre lies.
  EXPECT_EQ(contrast(0.37f, 0.0f, 0.2f), 0.37f);
  // The tiny k tests the norm near zero, where the curve is close to a straight line.
  for (float k : {-5.0f, 0.00001f, 5.0f}) {
    EXPECT_NEAR(chroma_curve(-1.0f, k), -1.0f, 1e-5f);
    EXPECT_NEAR(chroma_curve(1.0f, k), 1.0f, 1e-5f);
    EXPECT_EQ(chroma_curve(0.0f, k), 0.0f);
  }
}

// Each setting at both ends and the middle of its range, the others neutral.
const Developer kDeveloperRanges[] = {
    {-1.0f, 0.0f, 1.0f, 0.0f},  {0.0f, 0.0f, 1.0f, 0.0f},  {1.0f, 0.0f, 1.0f, 0.0f},
    {0.5f, -0.5f, 1.0f, 0.0f},  {0.5f, 0.5f, 1.0f, 0.0f},  {-0.5f, 0.5f, 1.0f, 0.0f},
    {0.8f, 0.0f, 0.0f, 0.0f},   {0.8f, 0.0f, 0.5f, 0.0f},  {0.3f, 0.2f, 1.0f, -1.0f},
    {0.3f, 0.2f, 1.0f, 1.0f},   {-0.3f, 0.0f, 0.5f, 0.5f},
};

TEST_F(InputTest, DeveloperIsMonotoneAlongAGreyRamp) {
  for (const Developer& d : kDeveloperRanges) {
    SCOPED_TRACE(::testing::Message() << d.gain << " " << d.base_line_in << " " << d.gain_color
                                      << " " << d.color_boost);
    // Just greys are tested, so this says nothing about the order of saturated colours.
    testing::expect_grey_monotone([&](vntr_float4 c) { return develop(d, c); });
  }
}

TEST_F(InputTest, ColourContrastAtZeroAppliesOnlyTheCurvesLuma) {
  const vntr_float4 c = vntr_make_float4(0.7f, 0.3f, 0.2f, 1.0f);
  // The first result has colour contrast at 1 and the second at 0, with the same gain, so they
  // differ just in how the curve treats colour.
  const vntr_float4 curved = develop({0.8f, 0.0f, 1.0f, 0.0f}, c);
  const vntr_float4 luma_only = develop({0.8f, 0.0f, 0.0f, 0.0f}, c);
  EXPECT_NEAR(vntr_blend_luma(luma_only), vntr_blend_luma(curved), 1e-4f);
  // The incoming colour's channel differences stay.
  EXPECT_NEAR(luma_only.x - luma_only.y, c.x - c.y, 1e-4f);
  // Green minus blue is 0.3 - 0.2 = 0.1 before and after, so the curve has moved the three
  // channels by the same amount.
  EXPECT_NEAR(luma_only.y - luma_only.z, c.y - c.z, 1e-4f);
}

TEST_F(InputTest, ColourBoostScalesChromaAndKeepsLuma) {
  const vntr_float4 c = vntr_make_float4(0.5f, 0.45f, 0.42f, 1.0f);
  // Red is the largest channel, so red minus luma is positive and can serve as a measure of
  // chroma.
  const float chroma = c.x - vntr_luma_709(c);
  for (float boost : {-1.0f, -0.4f, 0.4f, 1.0f}) {
    const vntr_float4 out = develop({0.0f, 0.0f, 1.0f, boost}, c);
    EXPECT_NEAR(vntr_luma_709(out), vntr_luma_709(c), 1e-5f) << boost;
    const float out_chroma = out.x - vntr_luma_709(out);
    // Compares two truth values: a positive boost must raise the chroma, and a negative one must
    // not. The size of the change is not checked.
    EXPECT_EQ(out_chroma > chroma, boost > 0) << boost;
  }
}

TEST_F(InputTest, ExposureDoublesPerStopAndClamps) {
  const vntr_float4 out =
      vntr_source_boost(vntr_make_float4(0.2f, 0.6f, -0.1f, 0.5f), 1.0f, 0.7f, 0.1f, 0.2f, 0.3f, 0u);
  // The developer flag is 0, so the gain and colour values passed in have no effect. One stop
  // gives 0.2 * 2 = 0.4, while 1.2 and -0.2 are clamped to 1 and 0.
  EXPECT_FLOAT_EQ(out.x, 0.4f);
  EXPECT_FLOAT_EQ(out.y, 1.0f);
  EXPECT_FLOAT_EQ(out.z, 0.0f);
  EXPECT_EQ(out.w, 0.5f);
  // Two stops down divide by four: 0.8 / 4 = 0.2.
  EXPECT_FLOAT_EQ(vntr_source_boost(vntr_make_float4(0.8f, 0, 0, 1), -2.0f, 0, 0, 1, 0, 0u).x, 0.2f);
}

TEST_F(InputTest, WhiteBalanceSignsOnAGreyAndClamp) {
  const vntr_float4 grey = vntr_make_float4(0.5f, 0.5f, 0.5f, 0.75f);
  const struct {
    float temperature, tint;
    // Each row uses just one of these: red_over_blue when the temperature is not zero, otherwise
    // green_under.
    bool red_over_blue, green_under;
  } cases[] = {{0.8f, 0.0f, true, false}, {0.3f, 0.0f, true, false},
               {-0.8f, 0.0f, false, false}, {0.0f, 0.8f, false, true},
               {0.0f, -0.8f, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.temperature << " " << c.tint);
    const vntr_float4 out = vntr_input_white_balance(grey, c.temperature, c.tint);
    if (c.temperature != 0.0f) {
      EXPECT_EQ(out.x > out.z, c.red_over_blue);
    } else {
      // Green has to be below both other channels to count as under. A negative tint must
      // therefore leave it at or above the smaller of the two.
      EXPECT_EQ(out.y < fmin(out.x, out.z), c.green_under);
    }
    EXPECT_EQ(out.w, 0.75f);
  }
  // White starts with its channels at the upper limit, so a warm shift can show just as a drop in
  // blue while red stays at 1.
  const vntr_float4 white = vntr_input_white_balance(vntr_make_float4(1, 1, 1, 1), 0.8f, 0.0f);
  EXPECT_EQ(white.x, 1.0f);  // clamped
  EXPECT_LT(white.z, 1.0f);
}

}  // namespace
}  // namespace vantrell
