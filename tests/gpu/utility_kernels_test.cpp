// Argument tables and host-side maths of the utility kernels, on the recording back end.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/blend_modes.h"
#include "gpu/kernels/blend_kernel.h"
#include "gpu/kernels/channel_transform.h"
#include "gpu/kernels/film_grain_generator.h"
#include "gpu/kernels/gaussian_table.h"
#include "gpu/kernels/resample_kernel.h"
#include "state/enums.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

// Checks what the utility kernels hand to the device, and the host maths behind them, without
// computing any pixels. The kernel tests run a kernel on a recording back end, then read the
// launches back: kernel name, arguments by index and launch size. Launches pile up in the shared
// backend_, so a test that counts them must clear it between runs. The table, transform and blend
// tests call plain functions and need no queue. Argument positions are pinned because the device
// functions read them by index.
class UtilityKernelsTest : public testing::RecordingTest {
 protected:
  Texture texture(std::uint64_t w, std::uint64_t h) {
    return TextureHolder::Make(queue_, make_texture_desc_2d(w, h, kPixelFloatFull));
  }
  // std::get throws when the argument holds another type, so these helpers check the type of an
  // argument as well as its value.
  static float float_arg(const recording::Launch& launch, int index) {
    return std::get<float>(launch.at(index).value);
  }
  static bool bool_arg(const recording::Launch& launch, int index) {
    return std::get<bool>(launch.at(index).value);
  }
};

TEST_F(UtilityKernelsTest, BlendKernelBindsOverlayMaskAndSettingsAtTwoToSeven) {
  const Texture source = texture(8, 4), destination = texture(8, 4), overlay = texture(8, 4);
  const Texture mask = texture(8, 4);
  // The opacity of 0.25 and four separate textures make each argument recognisable, so two swapped
  // bindings cannot pass unnoticed.
  BlendKernel with_mask(queue_, source, destination, overlay, mask, 0.25f, VNTR_Overlay, 0);
  with_mask.process();
  auto launches = backend_->launches();
  ASSERT_EQ(launches.size(), 1u);
  const recording::Launch& l = launches[0];
  EXPECT_EQ(l.kernel_name, "kernel_blend");
  // The handles are compared by address: the kernel has to bind the very textures it was given,
  // not copies of them.
  EXPECT_EQ(texture_arg(l, 0), source.get());
  EXPECT_EQ(texture_arg(l, 1), destination.get());
  EXPECT_EQ(texture_arg(l, 2), overlay.get());
  EXPECT_TRUE(bool_arg(l, 3));
  EXPECT_EQ(float_arg(l, 4), 0.25f);
  EXPECT_EQ(int_arg(l, 5), VNTR_Overlay);
  EXPECT_EQ(int_arg(l, 6), 0);
  EXPECT_EQ(texture_arg(l, 7), mask.get());
  // One work item a pixel of the 8 x 4 frame.
  EXPECT_EQ(l.size, (LaunchSize{8, 4, 1}));

  // Without a mask a white 1x1 one is made and bound; the setters reach the next launch.
  backend_->clear();
  // Opacity and overlay are given one value here and replaced before the launch. Seeing only the
  // new ones shows that arguments are gathered in process(), not frozen by the constructor.
  BlendKernel plain(queue_, source, destination, overlay, nullptr, 0.0f, VNTR_Normal, 0);
  const Texture other = texture(8, 4);
  plain.set_opacity(0.75f);
  plain.set_overlay(other);
  plain.process();
  launches = backend_->launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(texture_arg(launches[0], 2), other.get());
  EXPECT_FALSE(bool_arg(launches[0], 3));
  EXPECT_EQ(float_arg(launches[0], 4), 0.75f);
  // The flag at 3 is false, yet index 7 still holds a texture: the argument is bound on every
  // launch, so its place does not depend on whether a mask was passed.
  const TextureHolder* made = texture_arg(launches[0], 7);
  EXPECT_EQ(made->get_width(), 1u);
  EXPECT_EQ(made->get_height(), 1u);
  float white[4] = {};
  made->read(white, 0);
  EXPECT_EQ(std::vector<float>(white, white + 4), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(UtilityKernelsTest, BicubicBlendInPlaceGoesThroughScratch) {
  const Texture image = texture(8, 4), overlay = texture(8, 4);
  BlendKernel blend(queue_, image, image, overlay, nullptr, 0.5f, VNTR_Normal, 1);
  blend.process();
  const auto launches = backend_->launches();
  // The first launch writes the blend into another texture and the second copies it back onto the
  // image. The order matters, since the image has to stay unread by the copy and unwritten until
  // the blend is complete.
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].kernel_name, "kernel_blend");
  EXPECT_EQ(texture_arg(launches[0], 0), image.get());
  EXPECT_NE(texture_arg(launches[0], 1), image.get());
  EXPECT_EQ(launches[1].kernel_name, "kernel_vantrell_pass");
  EXPECT_EQ(texture_arg(launches[1], 0), texture_arg(launches[0], 1));
  EXPECT_EQ(texture_arg(launches[1], 1), image.get());
  // The kernel still reports the caller's texture as its destination; the scratch texture stays an
  // internal matter.
  EXPECT_EQ(blend.get_destination(), image);
}

TEST_F(UtilityKernelsTest, ResampleKernelNamesByModeAndRejectsOthers) {
  // The index is the mode number, so the order of the names is part of the contract.
  const char* names[] = {"kernel_bilinear", "kernel_bicubic", "kernel_smooth_bicubic",
                         "kernel_box_average"};
  const Texture source = texture(8, 4), destination = texture(3, 2);
  for (int mode = 0; mode < 4; ++mode) {
    backend_->clear();
    ResampleKernel(queue_, source, destination, mode).process();
    const auto launches = backend_->launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kernel_name, names[mode]);
    EXPECT_EQ(texture_arg(launches[0], 0), source.get());
    EXPECT_EQ(texture_arg(launches[0], 1), destination.get());
    // The launch covers the 3 x 2 destination, not the 8 x 4 source, because each work item
    // produces one output pixel.
    EXPECT_EQ(launches[0].size, (LaunchSize{3, 2, 1}));
  }
  // Modes run from 0 to 3. The values just outside either end are refused in the constructor,
  // before anything is launched.
  EXPECT_THROW(ResampleKernel(queue_, source, destination, 4), std::invalid_argument);
  EXPECT_THROW(ResampleKernel(queue_, source, destination, -1), std::invalid_argument);
}

TEST_F(UtilityKernelsTest, GrainGeneratorBindsOptionsAndASeededTimer) {
  const Texture source = texture(8, 4), destination = texture(16, 8);
  const FilmGrainGenerator::Options options{1, 1.6f, 1.2f, 0, 0.5f, 1.0f, false};
  random::seed_all(77);
  // Two numbers are drawn ahead of time, then the same seed is set again, so the generator meets
  // the same sequence from its start.
  const float first = random::engine(random::Stream::Grain).uniform01();
  const float second = random::engine(random::Stream::Grain).uniform01();
  random::seed_all(77);
  // The generator must be built and run after the second seeding. Another draw from the grain
  // stream in between would shift both expected timers.
  FilmGrainGenerator generator(queue_, options, source, destination);
  generator.process();
  generator.process();
  const auto launches = backend_->launches();
  ASSERT_EQ(launches.size(), 2u);
  const recording::Launch& l = launches[0];
  EXPECT_EQ(l.kernel_name, "kernel_film_grain_generator");
  // The integer options are turned into switches: the leading 1 arrives as true at index 2, the
  // later 0 as false at index 5.
  EXPECT_TRUE(bool_arg(l, 2));
  EXPECT_EQ(float_arg(l, 3), 1.6f);
  EXPECT_EQ(float_arg(l, 4), 1.2f);
  EXPECT_FALSE(bool_arg(l, 5));
  EXPECT_EQ(float_arg(l, 6), 0.5f);
  EXPECT_EQ(float_arg(l, 7), 1.0f);
  EXPECT_EQ(float_arg(l, 8), first);
  // Each process() takes one new number, so the same object gives different grain from one launch
  // to the next.
  EXPECT_EQ(float_arg(launches[1], 8), second);
  EXPECT_EQ(l.size, (LaunchSize{16, 8, 1}));

  FilmGrainGenerator::Options eight_bit = options;
  // This option selects a different device function by name, so it is checked on the name and
  // needs no launch.
  eight_bit.is_8bit = true;
  EXPECT_EQ(FilmGrainGenerator(queue_, eight_bit, source, destination).get_kernel_name(),
            "kernel_film_grain_generator_8bit");
}

TEST(GaussianTableTest, FastBlurTablesArePinned) {
  // Sigma follows the radius differently by mode: two thirds of it in mode 0, the radius itself in
  // mode 1. Radius 268.8 gives 179.2 in mode 0, while 25.2 stays 25.2 in mode 1. Both modes give
  // radius 8 the same 31 taps.
  struct Case {
    float radius;
    int mode;
    int taps;
    float sigma;
  } cases[] = {
      {268.8f, 0, 1075, 179.2f}, {8.0f, 0, 31, 16.0f / 3.0f}, {1.3f, 0, 7, 2.6f / 3.0f},
      {0.5f, 0, 3, 1.0f / 3.0f}, {25.2f, 1, 103, 25.2f},      {8.0f, 1, 31, 8.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.radius << " mode " << c.mode);
    const GaussianTable table = fast_blur_table(c.radius, c.mode);
    ASSERT_EQ(table.taps(), c.taps);
    EXPECT_FLOAT_EQ(table.sigma, c.sigma);
    EXPECT_NEAR(std::accumulate(table.weights.begin(), table.weights.end(), 0.0), 1.0, 1e-5);
    // Symmetric, peaked at the centre, each tap exp(-0.5 (d / sigma)^2) of the centre's.
    const int half = table.half();
    // Both sides must match exactly. For radius 8 in mode 0, half is 15 and sigma 16 / 3, so the
    // outermost tap is exp(-0.5 x 2.8125^2), about 0.019 of the centre.
    for (int d = 1; d <= half; ++d) {
      EXPECT_EQ(table.weights[half - d], table.weights[half + d]);
      EXPECT_NEAR(table.weights[half + d] / table.weights[half],
                  std::exp(-0.5 * (d / c.sigma) * (d / c.sigma)), 1e-5);
    }
  }
  // The wider table of mode 1 spreads more weight away from the centre.
  EXPECT_LT(fast_blur_table(8.0f, 1).weights[15], fast_blur_table(8.0f, 0).weights[15]);
  // A radius that is zero, negative or not a number falls back to three taps that copy the pixel.
  // NaN needs its own case because every ordered comparison with it is false.
  for (const float r : {0.0f, -1.0f, std::nanf("")}) {
    EXPECT_EQ(fast_blur_table(r, 0).weights, (std::vector<float>{0.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(fast_blur_table(r, 0).is_identity());
  }
}

TEST(GaussianTableTest, GaussianBlurTablesAreCutAtTheAccuracy) {
  // Half width ceil(sigma sqrt(-2 ln accuracy)).
  EXPECT_EQ(gaussian_blur_table(3.0f, 0.001f).taps(), 2 * 12 + 1);
  // The root for 1e-8 is about 6.07, times 2.574 gives 15.6, rounded up to 16. For the line above
  // it is 3 x 3.717 = 11.15, rounded up to 12.
  EXPECT_EQ(gaussian_blur_table(2.574015f, 1e-8f).taps(), 2 * 16 + 1);
  const GaussianTable table = gaussian_blur_table(3.0f, 0.001f);
  EXPECT_EQ(table.sigma, 3.0f);
  EXPECT_NEAR(std::accumulate(table.weights.begin(), table.weights.end(), 0.0), 1.0, 1e-6);
  // The outermost tap is the first below the accuracy.
  EXPECT_LT(table.weights.front() / table.weights[12], 0.001f);
  // Index 1 is 11 steps from the centre and still holds about 0.0012 of it; index 0, at 12 steps,
  // holds about 0.0003.
  EXPECT_GE(table.weights[1] / table.weights[12], 0.001f);
  // Sigma 0 gives a single tap here, unlike the fast blur's identity table with its three.
  EXPECT_EQ(gaussian_blur_table(0.0f, 1e-8f).weights, (std::vector<float>{1.0f}));
}

TEST(ChannelTransformTest, ForwardThenInverseIsTheIdentity) {
  ChannelTransform t;
  t.slope = {9.525f, 6.525f, 4.0f, 0.0f};
  t.offset = {1.0f, 1.0f, 1.0f, 0.0f};
  // The four channels cover the combinations that matter: two active ones, one with a slope but
  // switched off, and one switched on with slope 0.
  t.transform = {1, 1, 0, 1};
  t.direction = ChannelTransform::kForward;
  // Pinned forward values: 2^(0.5 x 9.525 - 1).
  EXPECT_NEAR(t.apply(0.5f, 0, ChannelTransform::kForward), std::exp2(0.5 * 9.525 - 1.0), 1e-4);
  EXPECT_EQ(t.apply(0.5f, 2, ChannelTransform::kForward), 0.5f);  // switch off
  EXPECT_EQ(t.apply(0.5f, 3, ChannelTransform::kForward), 0.5f);  // slope 0
  for (const std::int32_t type : {ChannelTransform::kLogLinear, ChannelTransform::kPowLinear}) {
    t.type = type;
    for (const float v : {0.0f, 0.01f, 0.25f, 0.5f, 0.9f, 1.0f}) {
      for (int c = 0; c < 4; ++c) {
        // Values go out with the split direction and come back with the join direction, as they do
        // around a blur. Channels 2 and 3 pass through unchanged both ways, so the same loop
        // serves all four.
        const float forward = t.apply(v, c, t.split_direction());
        EXPECT_NEAR(t.apply(forward, c, t.join_direction()), v, 2e-6f)
            << "type " << type << " channel " << c << " value " << v;
      }
    }
  }
  // The join reverses the direction; a cleared flag or direction 2 leaves values alone.
  EXPECT_EQ(t.join_direction(), ChannelTransform::kInverse);
  t.direction = ChannelTransform::kInverse;
  EXPECT_EQ(t.join_direction(), ChannelTransform::kForward);
  // The cleared flag outranks the direction, which is still set to the inverse here.
  t.on_join = false;
  EXPECT_EQ(t.join_direction(), ChannelTransform::kNone);
  // A number that is no direction at all reverses to none, so a stray value switches the transform
  // off.
  EXPECT_EQ(reverse_direction(7), ChannelTransform::kNone);
  EXPECT_EQ(t.apply(0.3f, 0, ChannelTransform::kNone), 0.3f);
}

TEST(BlendModesTest, OpacityZeroGivesTheBaseAndOneTheModesBlend) {
  const vntr_float4 base = vntr_make_float4(0.2f, 0.6f, 0.9f, 0.4f);
  const vntr_float4 over = vntr_make_float4(0.7f, 0.3f, 0.1f, 1.0f);
  for (int mode = 0; mode < VNTR_BLEND_MODE_COUNT; ++mode) {
    SCOPED_TRACE(mode);
    // The base must come back bit for bit at opacity 0; at opacity 1 a few units in the last place
    // are allowed for the mixing arithmetic.
    const vntr_float4 zero = vntr_blend_opacity(mode, base, over, 0.0f);
    EXPECT_EQ(zero.x, base.x);
    EXPECT_EQ(zero.y, base.y);
    EXPECT_EQ(zero.z, base.z);
    const vntr_float4 one = vntr_blend_opacity(mode, base, over, 1.0f);
    const vntr_float4 blend = vntr_blend(mode, base, over);
    EXPECT_FLOAT_EQ(one.x, blend.x);
    EXPECT_FLOAT_EQ(one.y, blend.y);
    EXPECT_FLOAT_EQ(one.z, blend.z);
    EXPECT_EQ(one.w, base.w);
  }
  // Pinned results of each mode on the first channel (0.2 under 0.7).
  const float expected[] = {0.7f, 0.2f + (vntr_blend_luma(over) - vntr_blend_luma(base)),
                            0.7f + (vntr_blend_luma(base) - vntr_blend_luma(over)), 0.45f, 0.28f,
                            0.2f, 0.7f, 0.9f, -0.5f};
  // The list is indexed by mode, so it must follow the order of the modes and grow with their
  // count. From 0.2 and 0.7 come the mean 0.45, twice the product 0.28, the smaller 0.2, the
  // larger 0.7, the sum 0.9 and the difference -0.5, which is not clamped at 0.
  for (int mode = 0; mode < VNTR_BLEND_MODE_COUNT; ++mode)
    EXPECT_FLOAT_EQ(vntr_blend(mode, base, over).x, expected[mode]) << mode;
  // Luminosity keeps the base's colour differences, Color the overlay's.
  const vntr_float4 lum = vntr_blend(VNTR_Luminosity, base, over);
  // The same luma shift is added to each channel, so the base's gap of 0.4 between its first two
  // channels is kept.
  EXPECT_FLOAT_EQ(lum.y - lum.x, base.y - base.x);
  EXPECT_NEAR(vntr_blend_luma(lum), vntr_blend_luma(over), 1e-6f);
  // The shader header and the state have separate names for the modes, but the numbers are passed
  // straight across. These checks fail when one list grows without the other.
  EXPECT_EQ(VNTR_BLEND_SUBTRACT, VNTR_Subtract);
  EXPECT_EQ(VNTR_BLEND_MODE_COUNT, VNTR_Subtract + 1);
}

}  // namespace
}  // namespace vantrell
