// The film bloom device functions against the shared maths, on PoCL.
#include <gtest/gtest.h>

#include "framework/shaders/shared/bloom.h"
#include "kernels/bloom.h"
#include "tests/kernels/effect_device_fixture.h"

namespace vantrell {
namespace {

// Runs the bloom device functions one at a time on random images and compares every pixel with the
// shared host function of the same maths. Each lambda adds the arguments that follow the image
// itself, in the order the device function declares them; the host call repeats the same values. A
// last case uses flat images whose result can be worked out by hand.
class BloomDeviceTest : public testing::EffectDeviceTest {};

TEST_F(BloomDeviceTest, PerPixelFunctionsEqualHostMaths) {
  const testing::Image c = random_image(11), other = random_image(12);
  const Texture other_texture = upload(other);
  // The two numbers are the threshold and its falloff. They must be added in that order, since
  // arguments are bound by position.
  expect_pixels(run_function(FilmBloomEmitterKernel::kName, c, [](ArgList& a) { a.f32(0.5f).f32(0.3f); }),
                [&](auto x, auto y) { return vntr_bloom_upper_threshold(c.at(x, y), 0.5f, 0.3f); },
                1e-6f);
  // The bound is wider than for the neighbouring functions, 1e-5 against 1e-6.
  expect_pixels(run_function(FilmBloomEmitterKernel::kBrightnessName, c, [](ArgList& a) { a.f32(1.375f); }),
                [&](auto x, auto y) { return vntr_bloom_brightness(c.at(x, y), 1.375f); }, 1e-5f);
  expect_pixels(
      run_function(FilmBloomEmitterKernel::kInverseBlenderName, c,
                   [&](ArgList& a) { a.texture(other_texture); }),
      [&](auto x, auto y) { return vntr_bloom_inverse_weight(c.at(x, y), other.at(x, y)); }, 1e-6f);
  expect_pixels(run_function(FilmBloomKernel::kMaskBlenderName, c,
                             [&](ArgList& a) { a.texture(other_texture); }),
                [&](auto x, auto y) { return vntr_bloom_mask_blend(c.at(x, y), other.at(x, y)); },
                1e-6f);
  // Both settings are run, as the flag decides whether the function reverses its input.
  for (const bool inverse : {false, true}) {
    expect_pixels(run_function(FilmBloomInverseMask::kName, c, [&](ArgList& a) { a.flag(inverse); }),
                  [&](auto x, auto y) { return vntr_bloom_reversed(c.at(x, y), inverse); }, 1e-6f);
  }
}

TEST_F(BloomDeviceTest, BlenderEqualsHostMaths) {
  // Only the overscan image is limited to the range 0 to 1. Each image has its own seed, so a
  // mix-up of two textures changes the result.
  const testing::Image glow = random_image(13), s = random_image(14), lights = random_image(16),
                       overscan = random_image(15, 0.0f, 1.0f);
  const Texture st = upload(s), ot = upload(overscan), lt = upload(lights);
  for (const bool mode : {false, true}) {
    // After the flag come the lights protection, the impact and the saturation. Their values 0.6,
    // 0.7 and 0.5 all differ, so exchanging two of them shows.
    const auto out = run_function<EffectLayerKernel>(FilmBloomKernel::kGlowBlenderName, glow, [&](ArgList& a) {
      a.texture(st).texture(lt).flag(mode).f32(0.6f).f32(0.7f).f32(0.5f).texture(ot);
    });
    expect_pixels(out, [&](auto x, auto y) {
      return vntr_bloom_blend(glow.at(x, y), s.at(x, y), lights.at(x, y), overscan.at(x, y), mode, 0.6f,
                              0.7f, 0.5f);
    }, 1e-5f);
  }
}

// Full lights protection: under the emitter's white lights the glow adds nothing; where the
// lights are dark all of it is added, also onto a bright picture.
TEST_F(BloomDeviceTest, GlowIsHeldBackUnderTheLights) {
  const testing::Image glow = flat({0.3f, 0.3f, 0.3f, 1.0f});
  // The source's alpha of 0.5 differs from the glow's 1, which shows whose alpha is kept. The mask
  // is a single white pixel that has to serve the whole frame.
  const Texture source = upload(flat({0.9f, 0.9f, 0.9f, 0.5f})), no_mask = upload(flat({1, 1, 1, 1}, 1, 1));
  for (const float light : {0.0f, 1.0f}) {
    SCOPED_TRACE(light);
    const Texture lights = upload(flat({light, light, light, 1.0f}));
    const auto out = run_function<EffectLayerKernel>(FilmBloomKernel::kGlowBlenderName, glow, [&](ArgList& a) {
      a.texture(source).texture(lights).flag(false).f32(1.0f).f32(1.0f).f32(1.0f).texture(no_mask);
    });
    // With dark lights the glow is added in full, 0.9 + 0.3 = 1.2, and the sum is not cut at 1.
    // Under white lights the source's 0.9 stays.
    const float v = light > 0.0f ? 0.9f : 1.2f;
    expect_pixels(out, [&](auto, auto) { return vntr_float4{v, v, v, 0.5f}; }, 1e-6f);
  }
}

}  // namespace
}  // namespace vantrell
