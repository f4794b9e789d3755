// The halation and bloom mixer on the recording back end.
#include "kernels/halation_bloom_mixer.h"

#include <gtest/gtest.h>

#include "kernels/bloom.h"
#include "kernels/halation.h"
#include "tests/kernels/effect_recording_fixture.h"

namespace vantrell {
namespace {

class HalationBloomMixerTest : public testing::EffectRecordingTest {};

TEST_F(HalationBloomMixerTest, SubKernelsSeeBloomMaskViewOnAndHalationOff) {
  State state;
  state.bloom_options.mask_view.mode = false;
  state.halation_options.mask_view.mode = true;
  state.bloom_options.enabled = true;
  HalationBloomMixer mixer(queue_, state);
  EXPECT_TRUE(mixer.get_state().bloom_options.mask_view.mode);
  EXPECT_FALSE(mixer.get_state().halation_options.mask_view.mode);
  const auto a = mixer.args();
  EXPECT_TRUE(a.bloom_enabled);
  EXPECT_FALSE(a.halation_enabled);
  EXPECT_FALSE(a.bloom_mask_mode);
  EXPECT_TRUE(a.halation_mask_mode);
}

TEST_F(HalationBloomMixerTest, BothDisabledRunsOnlyTheMixer) {
  watch({HalationBloomMixer::kName});
  HalationBloomMixer mixer(queue_, State{});
  const Texture source = frame(32, 16);
  const std::size_t made = backend_->textures_made();
  mixer.process(source, frame(32, 16));
  EXPECT_EQ(backend_->textures_made() - made, 3u);  // the destination and both images
  EXPECT_EQ(sequence(), (std::vector<std::string>{HalationBloomMixer::kName}));
  const auto launch = first(HalationBloomMixer::kName);
  EXPECT_EQ(texture_arg(launch, 0), source.get());
  EXPECT_EQ(texture_size(HalationBloomMixer::kName, 2), size_of(32, 16));
  EXPECT_EQ(texture_size(HalationBloomMixer::kName, 3), size_of(32, 16));
  for (int i = 4; i < 8; ++i) EXPECT_FALSE(bool_arg(launch, i)) << i;
}

// Both effects run every pass but their full-size ones, which one launch runs with the join:
// the halation layer's arguments 2 to 14, the glow blender's 0 and 2 to 8, then the mask views.
TEST_F(HalationBloomMixerTest, BothEnabledRunTheirFullSizePassesWithTheJoinInOneLaunch) {
  State state;
  state.bloom_options.enabled = true;
  state.halation_options.enabled = true;
  state.bloom_options.mask_view.mode = true;
  HalationBloomMixer mixer(queue_, state);
  const Texture mask = frame(32, 16), source = frame(32, 16), destination = frame(32, 16);
  mixer.set_overscan_mask(mask);
  mixer.process(source, destination);

  EXPECT_TRUE(named("kernel_halation_layer").empty());
  EXPECT_TRUE(named("kernel_glowBlender").empty());
  EXPECT_TRUE(named(HalationBloomMixer::kName).empty());
  ASSERT_EQ(sequence().back(), HalationBloomMixer::kLayersName);
  const auto layers = first(HalationBloomMixer::kLayersName);
  EXPECT_EQ(layers.size, size_of(32 / 4, 16));  // four pixels a work item
  EXPECT_EQ(texture_arg(layers, 0), source.get());
  EXPECT_EQ(texture_arg(layers, 1), destination.get());
  EXPECT_EQ(texture_arg(layers, 2), texture_arg(first(HalationKernel::kContrastName), 0));  // R
  EXPECT_EQ(texture_arg(layers, 3), texture_arg(first(HalationKernel::kContrastName), 1));  // W
  EXPECT_FALSE(bool_arg(layers, 5));  // halation delivers the lit frame
  EXPECT_EQ(texture_arg(layers, 14), mask.get());
  EXPECT_EQ(texture_arg(layers, 16), source.get());
  EXPECT_EQ(texture_arg(layers, 17), texture_arg(first(FilmBloomKernel::kMaskBlenderName), 0));  // G
  EXPECT_TRUE(bool_arg(layers, 18));  // bloom only the glow
  EXPECT_EQ(texture_arg(layers, 22), mask.get());
  EXPECT_TRUE(bool_arg(layers, 23));
  EXPECT_FALSE(bool_arg(layers, 24));
}

// An effect alone whose own result is the join writes the destination itself, bloom in the
// user's mask view; halation's mask view (the spill h - s, unclamped) still needs the join.
TEST_F(HalationBloomMixerTest, AnEffectAloneWritesTheDestinationWhenItsResultIsTheJoin) {
  struct Case {
    bool bloom, halation, mask_view;
    const char* last;  // the last launch
    int last_mask_mode_arg;  // its mask mode argument, or -1
  } cases[] = {
      {true, false, false, "kernel_glowBlender", 4},
      {true, false, true, "kernel_glowBlender", 4},
      {false, true, false, "kernel_halation_layer", 5},
      {false, true, true, HalationBloomMixer::kName, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bloom << c.halation << c.mask_view);
    State state;
    state.bloom_options.enabled = c.bloom;
    state.halation_options.enabled = c.halation;
    state.bloom_options.mask_view.mode = state.halation_options.mask_view.mode = c.mask_view;
    HalationBloomMixer mixer(queue_, state);
    const Texture destination = frame(32, 16);
    const std::size_t joins = named(HalationBloomMixer::kName).size();
    mixer.process(frame(32, 16), destination);
    ASSERT_EQ(sequence().back(), c.last);
    const auto last = named(c.last).back();
    EXPECT_EQ(texture_arg(last, 1), destination.get());
    if (c.last_mask_mode_arg >= 0) {
      EXPECT_EQ(bool_arg(last, c.last_mask_mode_arg), c.mask_view);
      EXPECT_EQ(named(HalationBloomMixer::kName).size(), joins);
    }
  }
}

}  // namespace
}  // namespace vantrell
