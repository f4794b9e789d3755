// The halation and bloom mixer on PoCL.
#include <gtest/gtest.h>

#include "kernels/bloom.h"
#include "kernels/halation.h"
#include "kernels/halation_bloom_mixer.h"
#include "tests/kernels/effect_device_fixture.h"

namespace vantrell {
namespace {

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
  struct Row {
    int halation, bloom, bloom_mask, halation_mask;
    float result;
  } rows[] = {
      {1, 1, 1, 1, 0.3f}, {1, 1, 1, 0, 0.1f}, {1, 1, 0, 1, 0.3f},
      {1, 1, 0, 0, 0.6f}, {1, 0, kAny, 1, 0.3f}, {1, 0, kAny, 0, 0.5f},
      {0, 1, 1, kAny, 0.1f}, {0, 1, 0, kAny, 0.3f}, {0, 0, kAny, kAny, 0.2f},
  };
  const Texture halation = upload(flat(vntr_make_float4(0.5f, 0.5f, 0.5f, 0.9f)));
  const Texture bloom = upload(flat(vntr_make_float4(0.1f, 0.1f, 0.1f, 0.4f)));
  const testing::Image source = flat(vntr_make_float4(0.2f, 0.2f, 0.2f, 0.7f));
  for (const Row& row : rows) {
    for (const int bloom_mask : {0, 1}) {
      for (const int halation_mask : {0, 1}) {
        if ((row.bloom_mask != kAny && row.bloom_mask != bloom_mask) ||
            (row.halation_mask != kAny && row.halation_mask != halation_mask)) {
          continue;
        }
        const auto out = run_function(HalationBloomMixer::kName, source, [&](ArgList& a) {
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
  EXPECT_EQ(render(State{}, source).pixels, source.pixels);
}

TEST_F(HalationBloomMixerDeviceTest, BothEnabledAddTheGlowToTheHalatedFrame) {
  State state;
  state.halation_options.enabled = true;
  state.bloom_options.enabled = true;
  state.halation_options.mask_view.mode = true;  // the mixer turns it off for halation
  state.halation_options.basic_size = float(kH);
  const testing::Image source = spot(1.0f);
  const Texture s = upload(source), h = blank(), g = blank();
  State halation_only = state;
  halation_only.halation_options.mask_view.mode = false;
  HalationKernel(queue(), halation_only, {}, {}, true).process(s, h);
  State glow_only = state;
  glow_only.bloom_options.mask_view.mode = true;
  FilmBloomKernel(queue(), glow_only, {}, {}, true).process(s, g);
  const testing::Image hi = download(h), gi = download(g);

  // The halation mask view shows H - S; with it off, H + G.
  const testing::Image spill = render(state, source);
  expect_pixels(spill, [&](auto x, auto y) {
    const vntr_float4 a = hi.at(x, y), b = source.at(x, y);
    return vntr_make_float4(a.x - b.x, a.y - b.y, a.z - b.z, b.w);
  }, 1e-5f);
  state.halation_options.mask_view.mode = false;
  expect_pixels(render(state, source), [&](auto x, auto y) {
    const vntr_float4 a = hi.at(x, y), b = gi.at(x, y);
    return vntr_make_float4(a.x + b.x, a.y + b.y, a.z + b.z, source.at(x, y).w);
  }, 1e-5f);
}

}  // namespace
}  // namespace vantrell
