// BlendKernel on the recording back end; the blending maths on the host.
#include <gtest/gtest.h>

#include <vector>

#include "framework/shaders/shared/blend_modes.h"
#include "gpu/kernels/blend_kernel.h"
#include "state/enums.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

// Runs BlendKernel against a back end that records launches, then reads kernel names, bound
// arguments and launch sizes from the record. The shared blending functions are called directly on
// the host with one fixed pair of colours. In the recorded tests the order is construct, process,
// then take the launches; the record is cleared before a second kernel runs so that index 0 is
// that kernel's launch.
class BlendKernelTest : public testing::RecordingTest {};

TEST_F(BlendKernelTest, BlendKernelBindsOverlayMaskAndSettingsAtTwoToSeven) {
  const Texture source = texture(8, 4), destination = texture(8, 4), overlay = texture(8, 4);
  const Texture mask = texture(8, 4);
  // The constructor takes the mask before the opacity, but the launch binds it last, at 7, after
  // the mask flag, the opacity and the two integers. A change to either order has to keep the
  // indices below in step.
  BlendKernel with_mask(queue_, source, destination, overlay, mask, 0.25f, VNTR_Overlay, 0);
  with_mask.process();
  auto launches = backend_->launches();
  ASSERT_EQ(launches.size(), 1u);
  // This reference points into launches, which is assigned again further down, so it must not be
  // used after that assignment.
  const recording::Launch& l = launches[0];
  EXPECT_EQ(l.kernel_name, "kernel_blend");
  EXPECT_EQ(texture_arg(l, 0), source.get());
  EXPECT_EQ(texture_arg(l, 1), destination.get());
  EXPECT_EQ(texture_arg(l, 2), overlay.get());
  EXPECT_TRUE(bool_arg(l, 3));
  EXPECT_EQ(float_arg(l, 4), 0.25f);
  EXPECT_EQ(int_arg(l, 5), VNTR_Overlay);
  EXPECT_EQ(int_arg(l, 6), 0);
  EXPECT_EQ(texture_arg(l, 7), mask.get());
  EXPECT_EQ(l.size, (LaunchSize{8, 4, 1}));

  // Without a mask a white 1x1 one is made and bound; the setters reach the next launch.
  backend_->clear();
  // Opacity 0 and the first overlay are placeholders: both are replaced before process, so finding
  // 0.75 and the other texture in the launch shows that the setters took effect.
  BlendKernel plain(queue_, source, destination, overlay, nullptr, 0.0f, VNTR_Normal, 0);
  const Texture other = texture(8, 4);
  plain.set_opacity(0.75f);
  plain.set_overlay(other);
  plain.process();
  launches = backend_->launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(texture_arg(launches[0], 2), other.get());
  // The flag is false although a texture is still bound at 7, so every launch here has the same
  // argument layout.
  EXPECT_FALSE(bool_arg(launches[0], 3));
  EXPECT_EQ(float_arg(launches[0], 4), 0.75f);
  const TextureHolder* made = texture_arg(launches[0], 7);
  EXPECT_EQ(made->get_width(), 1u);
  EXPECT_EQ(made->get_height(), 1u);
  // Starting from zeros makes a read that writes nothing fail the comparison with white.
  float white[4] = {};
  made->read(white, 0);
  EXPECT_EQ(std::vector<float>(white, white + 4), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(BlendKernelTest, BicubicBlendInPlaceGoesThroughScratch) {
  const Texture image = texture(8, 4), overlay = texture(8, 4);
  // Source and destination are the same texture, and the last argument is 1 instead of the 0 used
  // in the other test.
  BlendKernel blend(queue_, image, image, overlay, nullptr, 0.5f, VNTR_Normal, 1);
  blend.process();
  const auto launches = backend_->launches();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].kernel_name, "kernel_blend");
  EXPECT_EQ(texture_arg(launches[0], 0), image.get());
  // The blend must write to another texture, because it is still sampling the image it would
  // overwrite.
  EXPECT_NE(texture_arg(launches[0], 1), image.get());
  EXPECT_EQ(launches[1].kernel_name, "kernel_vantrell_pass");
  // The second launch reads what the first one wrote and puts it into the image, so their order
  // matters.
  EXPECT_EQ(texture_arg(launches[1], 0), texture_arg(launches[0], 1));
  EXPECT_EQ(texture_arg(launches[1], 1), image.get());
  // The scratch texture stays internal: callers still get the image they passed in.
  EXPECT_EQ(blend.get_destination(), image);
}

TEST(BlendModesTest, OpacityZeroGivesTheBaseAndOneTheModesBlend) {
  const vntr_float4 base = vntr_make_float4(0.2f, 0.6f, 0.9f, 0.4f);
  const vntr_float4 over = vntr_make_float4(0.7f, 0.3f, 0.1f, 1.0f);
  // The loop relies on the modes being numbered from 0 without gaps.
  for (int mode = 0; mode < VNTR_BLEND_MODE_COUNT; ++mode) {
    SCOPED_TRACE(mode);
    const vntr_float4 zero = vntr_blend_opacity(mode, base, over, 0.0f);
    // At opacity 0 the colour must be the base bit for bit, so these compare exactly; at opacity 1
    // a few units of rounding are allowed.
    EXPECT_EQ(zero.x, base.x);
    EXPECT_EQ(zero.y, base.y);
    EXPECT_EQ(zero.z, base.z);
    const vntr_float4 one = vntr_blend_opacity(mode, base, over, 1.0f);
    const vntr_float4 blend = vntr_blend(mode, base, over);
    EXPECT_FLOAT_EQ(one.x, blend.x);
    EXPECT_FLOAT_EQ(one.y, blend.y);
    EXPECT_FLOAT_EQ(one.z, blend.z);
    // The result keeps the base's alpha of 0.4, not the overlay's 1.
    EXPECT_EQ(one.w, base.w);
  }
  // Pinned results of each mode on the first channel (0.2 under 0.7).
  const float expected[] = {0.7f, 0.2f + (vntr_blend_luma(over) - vntr_blend_luma(base)),
                            0.7f + (vntr_blend_luma(base) - vntr_blend_luma(over)), 0.45f, 0.28f,
                            0.2f, 0.7f, 0.9f, -0.5f};
  // The mode is the index into expected, so a new mode needs its entry at the matching position or
  // the loop reads past the end. The entry 0.45 is (0.2 + 0.7) / 2 and 0.28 is 2 x 0.2 x 0.7; -0.5
  // is 0.2 - 0.7, so results below zero are not clamped.
  for (int mode = 0; mode < VNTR_BLEND_MODE_COUNT; ++mode)
    EXPECT_FLOAT_EQ(vntr_blend(mode, base, over).x, expected[mode]) << mode;
  // Luminosity keeps the base's colour differences, Color the overlay's.
  const vntr_float4 lum = vntr_blend(VNTR_Luminosity, base, over);
  // Green minus red is 0.6 - 0.2 = 0.4 in the base and must still be 0.4 after the luma has
  // changed.
  EXPECT_FLOAT_EQ(lum.y - lum.x, base.y - base.x);
  EXPECT_NEAR(vntr_blend_luma(lum), vntr_blend_luma(over), 1e-6f);
  // The shading header and the state enum each define the modes, and the values have to agree
  // because either may be passed as the mode.
  EXPECT_EQ(VNTR_BLEND_SUBTRACT, VNTR_Subtract);
  EXPECT_EQ(VNTR_BLEND_MODE_COUNT, VNTR_Subtract + 1);
}

}  // namespace
}  // namespace vantrell
