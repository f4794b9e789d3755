// The halation kernel's passes and argument tables on the recording back end.
#include "kernels/halation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/shaders/shared/halation.h"
#include "gpu/mask_placeholder.h"
#include "tests/kernels/effect_recording_fixture.h"

namespace vantrell {
namespace {

class HalationTest : public testing::EffectRecordingTest {
 protected:
  static State enabled_state() {
    State state;
    state.halation_options.enabled = true;
    return state;
  }
  // Runs the kernel on a frame of the size into a destination of the same size.
  void run(const State& state, std::uint64_t width, std::uint64_t height,
           const Texture& overscan_mask = {}) {
    HalationKernel kernel(queue_, state);
    if (overscan_mask) kernel.set_overscan_mask(overscan_mask);
    kernel.process(frame(width, height), frame(width, height));
  }
  // The launches of the run without the blurs' passes.
  std::vector<std::string> own_passes() const {
    std::vector<std::string> own;
    for (const auto& name : sequence()) {
      if (name != "kernel_convolve_transform" && name != "kernel_convolve_rows" &&
          name != "kernel_convolve_columns" && name != "kernel_vantrell_pass") {
        own.push_back(name);
      }
    }
    return own;
  }
};

TEST_F(HalationTest, DefaultsOnA1080pFrame) {
  const State state;
  const auto a = HalationKernel::args(state.halation_options, make_texture_desc_2d(1920, 1080));
  EXPECT_EQ(a.work.width, 1920u);
  EXPECT_EQ(a.work.height, 1080u);
  EXPECT_FLOAT_EQ(a.radius[0], 2.574015f);
  EXPECT_FLOAT_EQ(a.radius[1], 1.2870076f);
  EXPECT_EQ(a.radius[2], 0.0f);
  EXPECT_EQ(a.radius[3], 0.0f);
  EXPECT_FLOAT_EQ(a.second_radius[0], 3.8610227f);
  EXPECT_FLOAT_EQ(a.second_radius[1], 1.9305114f);
  EXPECT_FLOAT_EQ(a.first.slope[0], 9.525f);
  EXPECT_FLOAT_EQ(a.first.slope[1], 6.525f);
  EXPECT_FLOAT_EQ(a.first.slope[2], 4.0f);
  EXPECT_EQ(a.first.transform, (std::array<std::uint32_t, 4>{1, 1, 0, 0}));
  EXPECT_EQ(a.first.direction, ChannelTransform::kForward);
  EXPECT_FLOAT_EQ(a.second.slope[0], 3.35f);
  EXPECT_FLOAT_EQ(a.second.slope[1], 2.35f);
  EXPECT_FLOAT_EQ(a.second.slope[2], 1.0f);
  EXPECT_FLOAT_EQ(a.layer.scattering_amp, 0.5f);
  EXPECT_EQ(a.smoothness, 0.0f);
  EXPECT_EQ(a.dilation, 4);

  State steep;
  steep.halation_options.exposure.high.value = 0.0f;  // high' = 0.05
  EXPECT_EQ(HalationKernel::args(steep.halation_options, make_texture_desc_2d(1920, 1080)).dilation, 6);
}

TEST_F(HalationTest, WorkingSizeAndRadiusFollowTheFrameHeight) {
  const State state;
  struct Case {
    std::uint64_t width, height, work_width, work_height;
    float rx;
  } cases[] = {
      {1280, 720, 1280, 720, 1.7740152f},
      {3840, 2160, 1920, 1080, 2.574015f},
      {1920, 1080, 1920, 1080, 2.574015f},
  };
  for (const auto& c : cases) {
    const auto a = HalationKernel::args(state.halation_options, make_texture_desc_2d(c.width, c.height));
    EXPECT_EQ(a.work.width, c.work_width) << c.width;
    EXPECT_EQ(a.work.height, c.work_height) << c.width;
    EXPECT_FLOAT_EQ(a.radius[0], c.rx) << c.width;
  }
}

TEST_F(HalationTest, BadBasicSizesWorkAtFrameSizeWithFiniteRadii) {
  for (const float basic : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
    State state;
    state.halation_options.basic_size = basic;
    const auto a = HalationKernel::args(state.halation_options, make_texture_desc_2d(3840, 2160));
    EXPECT_EQ(a.work.width, 3840u) << basic;
    EXPECT_EQ(a.work.height, 2160u) << basic;
    EXPECT_FLOAT_EQ(a.radius[0], 2.574015f) << basic;
  }
}

TEST_F(HalationTest, PassesRunInOrderAtTheWorkingSize) {
  State state = enabled_state();
  state.halation_options.smoothness.value = 50.0f;
  run(state, 3840, 2160);
  EXPECT_EQ(own_passes(), (std::vector<std::string>{
                              "kernel_bilinear", "kernel_erode", "kernel_blend", "kernel_halation_mask",
                              "kernel_dilate", "kernel_halation_contrast", "kernel_erode", "kernel_blend",
                              "kernel_halation_layer"}));
  // Three Gaussian blurs: the mask, then the spread light twice.
  EXPECT_EQ(named("kernel_convolve_columns").size(), 3u);
  EXPECT_EQ(first("kernel_bilinear").size, size_of(1920, 1080));
  EXPECT_EQ(first("kernel_halation_mask").size, size_of(1920, 1080));
  EXPECT_EQ(first("kernel_halation_layer").size, size_of(3840 / 4, 2160));  // four pixels a work item
  for (const auto& blend : named("kernel_blend")) EXPECT_EQ(float_arg(blend, 4), 0.5f);
  EXPECT_EQ(int_arg(first("kernel_dilate"), 2), 4);
}

// A blend of opacity 0 gives its bicubically sampled source, so without smoothing the erosions
// (they only made the blends' overlays) and the blends are left out: the frame is resampled
// bicubically into the working copy instead of the last blend.
TEST_F(HalationTest, WithoutSmoothingTheFrameIsResampledInsteadOfBlended) {
  const Texture source = frame(3840, 2160);
  HalationKernel(queue_, enabled_state()).process(source, frame(3840, 2160));
  EXPECT_EQ(own_passes(), (std::vector<std::string>{"kernel_bilinear", "kernel_halation_mask", "kernel_dilate",
                                                    "kernel_halation_contrast", "kernel_bicubic",
                                                    "kernel_halation_layer"}));
  const auto resample = first("kernel_bicubic");
  EXPECT_EQ(texture_arg(resample, 0), source.get());
  EXPECT_EQ(texture_arg(resample, 1), texture_arg(first("kernel_halation_layer"), 2));  // R
}

TEST_F(HalationTest, LayerArgumentsOnDefaults) {
  watch({HalationKernel::kLayerName});
  run(enabled_state(), 1920, 1080);
  const auto mask = first("kernel_halation_mask");
  EXPECT_FLOAT_EQ(float_arg(mask, 2), 0.0f);
  EXPECT_FLOAT_EQ(float_arg(mask, 3), 0.81f);
  const auto contrast = first("kernel_halation_contrast");
  EXPECT_FLOAT_EQ(float_arg(contrast, 2), 0.0f);
  EXPECT_FLOAT_EQ(float_arg(contrast, 3), 0.81f);

  const auto layer = first("kernel_halation_layer");
  for (int i = 2; i <= 4; ++i) {  // R, W and M at the working size
    EXPECT_EQ(texture_size(HalationKernel::kLayerName, i), size_of(1920, 1080)) << i;
  }
  EXPECT_FALSE(bool_arg(layer, 5));
  const float expected[] = {0.8f, 0.8f, 0.0f, 0.81f, 0.225f, 0.5f, 0.0f, 0.5f};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(float_arg(layer, 6 + i), expected[i]) << 6 + i;
  // No overscan mask: a 1x1 texture of the source's description.
  EXPECT_EQ(texture_size(HalationKernel::kLayerName, 14), size_of(1, 1));
}

TEST_F(HalationTest, OverscanMaskIsBoundAndThePlaceholderKept) {
  const Texture mask = frame(64, 36);
  run(enabled_state(), 64, 36, mask);
  EXPECT_EQ(texture_arg(first("kernel_halation_layer"), 14), mask.get());

  HalationKernel kernel(queue_, enabled_state());
  const Texture source = TextureHolder::Make(queue_, make_texture_desc_2d(64, 36, kPixelFloat));
  kernel.process(source, frame(64, 36));
  kernel.process(source, frame(64, 36));
  const auto layers = named("kernel_halation_layer");
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(texture_arg(layers[1], 14), texture_arg(layers[2], 14));
  EXPECT_EQ(texture_arg(layers[1], 14)->get_desc(), mask_placeholder(source)->get_desc());
}

TEST_F(HalationTest, MaskViewIsArgumentFive) {
  State state = enabled_state();
  state.halation_options.mask_view.mode = true;
  run(state, 64, 36);
  EXPECT_TRUE(bool_arg(first("kernel_halation_layer"), 5));
}

TEST_F(HalationTest, RunWithoutSourceThrowsTheResampleError) {
  HalationKernel kernel(queue_, enabled_state());
  try {
    kernel.process({}, frame(8, 8));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "get_encoder_size must be defined for kernel: kernel_bilinear");
  }
}

// The layer maths that the device tests do not reach on purpose.
TEST_F(HalationTest, LayerMathsEdgeCases) {
  const vntr_float4 s{0.1f, 0.1f, 0.1f, 0.6f};
  const vntr_float4 bright{0.9f, 0.9f, 0.9f, 1.0f};
  const vntr_float4 one{1.0f, 1.0f, 1.0f, 1.0f};
  // Light spread above the source is added, red strongest; alpha of the source.
  const vntr_float4 lit = vntr_halation_layer(s, s, bright, one, one, 0, 1.0f, 0.225f, 0.5f, 0.0f);
  EXPECT_GT(lit.x, lit.y);
  EXPECT_GE(lit.y, lit.z);
  EXPECT_GT(lit.z, s.z);
  EXPECT_EQ(lit.w, 0.6f);
  // Defringe takes blue away in proportion to the added red, never below zero.
  const vntr_float4 defringed =
      vntr_halation_layer(s, s, bright, one, one, 0, 1.0f, 0.225f, 0.5f, 1.0f);
  EXPECT_LT(defringed.z, lit.z);
  EXPECT_GE(defringed.z, 0.0f);
  EXPECT_EQ(defringed.x, lit.x);
  // A mask of zero, or impact 0, adds nothing.
  const vntr_float4 zero{0.0f, 0.0f, 0.0f, 0.0f};
  const vntr_float4 masked = vntr_halation_layer(s, s, bright, one, zero, 0, 1.0f, 0.225f, 0.5f, 0.0f);
  EXPECT_EQ(masked.x, s.x);
  EXPECT_EQ(masked.z, s.z);
  const vntr_float4 off = vntr_halation_layer(s, s, bright, one, one, 0, 0.0f, 0.225f, 0.5f, 1.0f);
  EXPECT_EQ(off.x, s.x);
  EXPECT_EQ(off.z, s.z);
  // Rising edges are clamped to [0, 1]; edges that do not rise step at the lower one.
  const vntr_float4 m = vntr_halation_mask(vntr_float4{0.2f, 0.5f, 0.8f, 0.3f}, 0.5f, 0.4f);
  EXPECT_EQ(m.x, 1.0f);
  EXPECT_EQ(m.y, 0.0f);
  EXPECT_EQ(m.z, 0.0f);
  EXPECT_EQ(m.w, 0.3f);
}

}  // namespace
}  // namespace vantrell
