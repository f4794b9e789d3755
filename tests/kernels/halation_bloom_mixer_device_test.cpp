// The halation and bloom mixer on PoCL.
#include <gtest/gtest.h>

#include "framework/shaders/shared/halation_bloom_mixer.h"

#include "kernels/bloom.h"
#include "kernels/halation.h"
#include "kernels/halation_bloom_mixer.h"
#include "tests/kernels/effect_device_fixture.h"

namespace vantrell {
namespace {

// Checks the mixer's device output pixel by pixel against expected values. One test launches the
// join function directly on flat images, while the others go through render, which runs the whole
// mixer from an uploaded source to a downloaded result. Where no constant can be given, the
// expectation comes from the separate effect kernels and the shared host mix function.
class HalationBloomMixerDeviceTest : public testing::EffectDeviceTest {
 protected:
  testing::Image render(const State& state, const testing::Image& source) const {
    const Texture out = blank();
    HalationBloomMixer(queue(), state, {}, {}, true).process(upload(source), out);
    return download(out);
  }
};

TEST_F(HalationBloomMixerDeviceTest, ResultTable) {
  constexpr int kAny = 2;  // the row holds for both values of the flag
  // Worked from source 0.2, lit frame 0.5 and glow 0.1: both effects without mask views give 0.5 +
  // 0.1 = 0.6, halation's mask view gives 0.5 - 0.2 = 0.3, and both mask views give max(0.3, 0.1)
  // = 0.3.
  struct Row {
    int halation, bloom, bloom_mask, halation_mask;
    float result;
  } rows[] = {
      {1, 1, 1, 1, 0.3f}, {1, 1, 1, 0, 0.1f}, {1, 1, 0, 1, 0.3f},
      {1, 1, 0, 0, 0.6f}, {1, 0, kAny, 1, 0.3f}, {1, 0, kAny, 0, 0.5f},
      {0, 1, 1, kAny, 0.1f}, {0, 1, 0, kAny, 0.3f}, {0, 0, kAny, kAny, 0.2f},
  };
  // The three alphas differ, so the 0.7 expected below can only be the source's.
  const Texture halation = upload(flat(vntr_make_float4(0.5f, 0.5f, 0.5f, 0.9f)));
  const Texture bloom = upload(flat(vntr_make_float4(0.1f, 0.1f, 0.1f, 0.4f)));
  const testing::Image source = flat(vntr_make_float4(0.2f, 0.2f, 0.2f, 0.7f));
  for (const Row& row : rows) {
    for (const int bloom_mask : {0, 1}) {
      for (const int halation_mask : {0, 1}) {
        // kAny equals neither loop value, so such a row runs for both; the nine rows thus expand
        // to all 16 flag combinations, each once.
        if ((row.bloom_mask != kAny && row.bloom_mask != bloom_mask) ||
            (row.halation_mask != kAny && row.halation_mask != halation_mask)) {
          continue;
        }
        const auto out = run_function(HalationBloomMixer::kName, source, [&](ArgList& a) {
          // The kernel takes bloom before halation, the reverse of the row's fields.
          a.texture(bloom).texture(halation).flag(row.bloom).flag(row.halation);
          a.flag(bloom_mask).flag(halation_mask);
        });
        SCOPED_TRACE(::testing::Message() << "halation " << row.halation << " bloom " << row.bloom
                                          << " masks " << bloom_mask << halation_mask);
        expect_pixels(out, [&](auto, auto) {
          return vntr_make_float4(row.result, row.result, row.result, 0.7f);
        }, 1e-6f);
      }
    }
  }
}

TEST_F(HalationBloomMixerDeviceTest, BothDisabledPassTheSource) {
  const testing::Image source = spot(1.0f);
  // Compared exactly, without a tolerance: the pixels must come through unchanged.
  EXPECT_EQ(render(State{}, source).pixels, source.pixels);
}

// Both effects in one full-size pass give the join of each effect run alone (halation's lit
// frame H, bloom's glow G), in every pair of mask views: H + G, H - S, G or max(H - S, G).
TEST_F(HalationBloomMixerDeviceTest, BothEnabledJoinEachEffectRunAlone) {
  State state;
  state.halation_options.enabled = true;
  state.bloom_options.enabled = true;
  state.halation_options.basic_size = float(kH / 2);  // working images of another size
  state.bloom_options.basic_size = float(kH / 2);
  const testing::Image source = spot(1.0f);
  const Texture s = upload(source), h = blank(), g = blank();
  State halation_only = state;
  // The join needs the lit frame, because it subtracts the source itself for halation's mask view.
  halation_only.halation_options.mask_view.mode = false;
  HalationKernel(queue(), halation_only, {}, {}, true).process(s, h);
  State glow_only = state;
  // The glow must come without the source, or H + G would count the source twice.
  glow_only.bloom_options.mask_view.mode = true;
  FilmBloomKernel(queue(), glow_only, {}, {}, true).process(s, g);
  const testing::Image hi = download(h), gi = download(g);
  for (const bool bloom_mask : {false, true}) {
    for (const bool halation_mask : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "mask views " << bloom_mask << halation_mask);
      // Only the mask views change here, so H and G are computed once and serve all four pairs.
      state.bloom_options.mask_view.mode = bloom_mask;
      state.halation_options.mask_view.mode = halation_mask;
      expect_pixels(render(state, source), [&](auto x, auto y) {
        return vntr_halation_bloom_mix(source.at(x, y), hi.at(x, y), gi.at(x, y), true, true, bloom_mask,
                                       halation_mask);
      }, 1e-5f);
    }
  }
}

}  // namespace
}  // namespace vantrell
