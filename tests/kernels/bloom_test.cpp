// The film bloom kernels' passes and argument tables on the recording back end.
#include "kernels/bloom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/shaders/shared/bloom.h"
#include "tests/kernels/effect_recording_fixture.h"

namespace vantrell {
namespace {

// Checks how bloom turns its settings into working sizes, radii and levels, and which passes it
// then launches with which textures. Nothing is rendered: the static args() is read directly, and
// launches are taken from the recording back end by kernel name. Comparing texture addresses
// between launches shows how one pass feeds the next. The last test calls the shared blend
// function on the host with values that can be worked out by hand.
class BloomTest : public testing::EffectRecordingTest {
 protected:
  void run(const State& state, std::uint64_t width, std::uint64_t height,
           const Texture& overscan_mask = {}) {
    // The kernel is built without textures and gets two separate frames in process(), so no pass
    // here works in place.
    FilmBloomKernel kernel(queue_, state);
    if (overscan_mask) kernel.set_overscan_mask(overscan_mask);
    kernel.process(frame(width, height), frame(width, height));
  }
};

TEST_F(BloomTest, DefaultsOnA1080pFrame) {
  const State state;
  const auto a = FilmBloomKernel::args(state.bloom_options, make_texture_desc_2d(1920, 1080));
  // A 1080p frame is worked at its own size, unlike the 4K frame further down, which is halved.
  EXPECT_EQ(a.work.width, 1920u);
  EXPECT_EQ(a.work.height, 1080u);
  EXPECT_FLOAT_EQ(a.emitter.upper, 0.6f);
  EXPECT_FLOAT_EQ(a.emitter.diffusion, 8.4f);
  // The setting is stored as a share of kBrightnessLevel; the product is what the brightness pass
  // receives.
  EXPECT_FLOAT_EQ(a.emitter.brightness * FilmBloomEmitterKernel::kBrightnessLevel, 1.375f);
  // Both wide radii are multiples of the diffusion of 8.4: 32 x 8.4 = 268.8 here and 3 x 8.4 =
  // 25.2 below.
  EXPECT_FLOAT_EQ(a.emitter.inverse_radius, 268.8f);
  EXPECT_FLOAT_EQ(a.emitter.falloff, 0.3f);
  EXPECT_FLOAT_EQ(a.wide_radius, 25.2f);
  EXPECT_FLOAT_EQ(a.edges.details, 0.5f);
  EXPECT_FLOAT_EQ(a.edges.edge_radius, 5.0f);
  EXPECT_FLOAT_EQ(a.edges.edge_width, 4.0f);
  EXPECT_FLOAT_EQ(a.edges.edge_strength, 2.0f);
}

TEST_F(BloomTest, ThresholdLevelAndRadiiFromTheRecord) {
  // The threshold falls as its control rises, 1 - value / 200: 100 gives 0.5, 80 gives 0.6 and 0
  // gives 1. Diffusion is 0.12 x the control, so 70 gives 8.4, and 0 brings both radii to 0 with
  // it.
  struct Case {
    float upper_value, diffusion;
    float t, d, inverse, wide;
  } cases[] = {
      {100.0f, 70.0f, 0.5f, 8.4f, 268.8f, 25.2f},
      {0.0f, 70.0f, 1.0f, 8.4f, 268.8f, 25.2f},
      {80.0f, 0.0f, 0.6f, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    State state;
    state.bloom_options.bloom.thresholds.upper_value = c.upper_value;
    state.bloom_options.bloom.diffusion_amount.value = c.diffusion;
    // This frame is far smaller than 1080p, yet 70 still gives 8.4: the radii do not shrink with
    // the frame.
    const auto a = FilmBloomKernel::args(state.bloom_options, make_texture_desc_2d(64, 36));
    EXPECT_FLOAT_EQ(a.emitter.upper, c.t) << c.upper_value;
    EXPECT_FLOAT_EQ(a.emitter.diffusion, c.d) << c.diffusion;
    EXPECT_FLOAT_EQ(a.emitter.inverse_radius, c.inverse) << c.diffusion;
    EXPECT_FLOAT_EQ(a.wide_radius, c.wide) << c.diffusion;
  }
}

TEST_F(BloomTest, PassesAndArgumentsOnA4kFrame) {
  const State state;
  // The names are registered before the run, so that the sizes of the textures bound to these
  // passes can be asked for afterwards.
  watch({FilmBloomKernel::kMaskBlenderName, FilmBloomKernel::kGlowBlenderName,
         FilmBloomEmitterKernel::kInverseBlenderName});
  run(state, 3840, 2160);
  // The 4K frame is first averaged down to half its size, and the glow passes work on that smaller
  // image.
  EXPECT_EQ(first("kernel_box_average").size, size_of(1920, 1080));
  const auto threshold = first("kernel_glowUpperThreshold");
  EXPECT_EQ(threshold.size, size_of(1920, 1080));
  EXPECT_FLOAT_EQ(float_arg(threshold, 2), 0.6f);
  EXPECT_FLOAT_EQ(float_arg(threshold, 3), 0.3f);
  EXPECT_TRUE(bool_arg(first("kernel_glowReveresedEdges"), 2));
  EXPECT_FLOAT_EQ(float_arg(first("kernel_glowBrightness"), 2), 1.375f);
  const auto inverse = first("kernel_glowBlendInverseMask");
  const auto mask_blender = first("kernel_glowMaskBlender");
  EXPECT_EQ(texture_arg(mask_blender, 1), texture_arg(first("kernel_box_average"), 1));  // into R
  EXPECT_EQ(texture_size(FilmBloomKernel::kMaskBlenderName, 2), size_of(1920, 1080));  // E
  // The edges must be in a texture of their own; sharing the reduced image would overwrite what
  // the blender still has to read.
  EXPECT_NE(texture_arg(mask_blender, 2), texture_arg(mask_blender, 1));
  EXPECT_EQ(texture_size(FilmBloomEmitterKernel::kInverseBlenderName, 2), size_of(1920, 1080));
  // The emitter's inverse mask is the output of the reversing pass, so that pass has to come
  // first.
  EXPECT_EQ(texture_arg(inverse, 2), texture_arg(first("kernel_glowReveresedEdges"), 1));

  const auto blender = first("kernel_glowBlender");
  EXPECT_EQ(blender.size, size_of(3840 / 4, 2160));  // four pixels a work item
  EXPECT_EQ(texture_size(FilmBloomKernel::kGlowBlenderName, 2), size_of(3840, 2160));  // S
  // The glow that the mask blender reads is bound again as the lights that control the protection.
  EXPECT_EQ(texture_arg(blender, 3), texture_arg(mask_blender, 0));  // G
  EXPECT_FALSE(bool_arg(blender, 4));
  // The defaults are full protection, an impact of 0.6 and full saturation.
  EXPECT_FLOAT_EQ(float_arg(blender, 5), 1.0f);
  EXPECT_FLOAT_EQ(float_arg(blender, 6), 0.6f);
  EXPECT_FLOAT_EQ(float_arg(blender, 7), 1.0f);
  // Without an overscan mask a single-pixel texture takes its place at index 8, so the argument is
  // never left unbound.
  EXPECT_EQ(texture_size(FilmBloomKernel::kGlowBlenderName, 8), size_of(1, 1));

  const std::vector<std::string> own{"kernel_glowUpperThreshold", "kernel_glowReveresedEdges",
                                     "kernel_glowBrightness", "kernel_glowBlendInverseMask",
                                     "kernel_glowMaskBlender", "kernel_glowBlender"};
  std::vector<std::string> order;
  // Passes of the shared kernels, such as the resampling, are filtered out. What is left must
  // match the list exactly, so a bloom pass that ran twice would fail as well.
  for (const auto& name : sequence()) {
    if (std::find(own.begin(), own.end(), name) != own.end()) order.push_back(name);
  }
  EXPECT_EQ(order, own);
}

TEST_F(BloomTest, OverscanMaskAndMaskView) {
  State state;
  state.bloom_options.mask_view.mode = true;
  const Texture mask = frame(64, 36);
  run(state, 64, 36, mask);
  const auto blender = first("kernel_glowBlender");
  EXPECT_TRUE(bool_arg(blender, 4));
  // The mask is bound as it was given, not as a copy.
  EXPECT_EQ(texture_arg(blender, 8), mask.get());
}

TEST_F(BloomTest, EmitterRemakesItsInverseForANewSource) {
  watch({FilmBloomInverseMask::kName});
  const Texture source = frame(16, 8);
  const Texture destination = frame(16, 8);
  FilmBloomEmitterKernel emitter(queue_, {0.6f, 2.0f, 0.5f, 4.0f, 0.3f}, source, destination);
  emitter.process();
  // The second run gets a larger frame through the same emitter. An inverse texture kept from the
  // first run would still be 16 x 8 and no longer fit.
  emitter.process(frame(20, 10), frame(20, 10));
  const auto inverses = named("kernel_glowReveresedEdges");
  ASSERT_EQ(inverses.size(), 2u);
  EXPECT_EQ(texture_size(FilmBloomInverseMask::kName, 1, 0), size_of(16, 8));
  EXPECT_EQ(texture_size(FilmBloomInverseMask::kName, 1, 1), size_of(20, 10));
}

TEST_F(BloomTest, RunWithoutSourceThrowsTheResampleError) {
  FilmBloomKernel kernel(queue_, State{});
  // The constructor accepts a kernel without textures, so a missing source comes to light only in
  // process(), as an exception.
  EXPECT_THROW(kernel.process({}, frame(8, 8)), std::runtime_error);
}

TEST_F(BloomTest, BlendMaths) {
  const vntr_float4 s{0.2f, 0.2f, 0.2f, 0.4f};
  const vntr_float4 glow{0.5f, 0.3f, 0.1f, 1.0f};
  const vntr_float4 one{1.0f, 1.0f, 1.0f, 1.0f}, dark{0.0f, 0.0f, 0.0f, 1.0f};
  // No protection, full impact and saturation: the glow is added; alpha of the source.
  const vntr_float4 added = vntr_bloom_blend(glow, s, one, one, 0, 0.0f, 1.0f, 1.0f);
  // 0.2 + 0.5 = 0.7 in the first channel and 0.2 + 0.1 = 0.3 in the third.
  EXPECT_FLOAT_EQ(added.x, 0.7f);
  EXPECT_FLOAT_EQ(added.z, 0.3f);
  EXPECT_EQ(added.w, 0.4f);
  // Saturation 0 leaves the Rec.601 grey of the glow.
  const vntr_float4 grey = vntr_bloom_blend(glow, s, dark, one, 1, 0.0f, 1.0f, 0.0f);
  // The flag is 1 here, so the source is not added and the result is the glow alone: 0.1495 +
  // 0.1761 + 0.0114 = 0.337 in each channel.
  EXPECT_FLOAT_EQ(grey.x, 0.299f * 0.5f + 0.587f * 0.3f + 0.114f * 0.1f);
  EXPECT_FLOAT_EQ(grey.x, grey.z);
  // The protection follows the emitter's lights (the mask), not the source: under white
  // lights full protection adds nothing, away from them the glow is added even onto white.
  const vntr_float4 white{1.0f, 1.0f, 1.0f, 1.0f};
  // (white's luma is 1 - 6e-8 in single precision; its fourth root one step below 1.)
  EXPECT_NEAR(vntr_bloom_blend(glow, s, white, one, 1, 1.0f, 1.0f, 1.0f).x, 0.0f, 1e-7f);
  // The view flag keeps the white source out of the result, so the full 0.5 of the glow is what
  // remains.
  EXPECT_FLOAT_EQ(vntr_bloom_blend(glow, white, dark, one, 1, 1.0f, 1.0f, 1.0f).x, 0.5f);
  // Half protection under lights at luma 1/16: 1 - 0.5 x (1/16)^0.25 = 0.75 of the glow.
  const vntr_float4 faint{0.0625f, 0.0625f, 0.0625f, 1.0f};
  EXPECT_NEAR(vntr_bloom_blend(glow, s, faint, one, 1, 0.5f, 1.0f, 1.0f).x, 0.375f, 1e-6f);
  // The glow's difference is clamped to 1.
  const vntr_float4 hot{4.0f, 4.0f, 4.0f, 1.0f};
  // The glow of 4 comes out as 1 and not 1.2, again because the source is not added in the mask
  // view.
  EXPECT_FLOAT_EQ(vntr_bloom_blend(hot, s, dark, one, 1, 0.0f, 1.0f, 1.0f).x, 1.0f);
}

}  // namespace
}  // namespace vantrell
