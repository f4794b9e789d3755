// The halation device functions against the shared maths, on PoCL.
#include <gtest/gtest.h>

#include "framework/shaders/shared/halation.h"
#include "kernels/halation.h"
#include "tests/kernels/effect_device_fixture.h"

namespace vantrell {
namespace {

// Runs each halation device function on random images and compares every pixel with the shared
// host function given the same inputs. This keeps the device's argument order and the host maths
// in step.
class HalationDeviceTest : public testing::EffectDeviceTest {};

TEST_F(HalationDeviceTest, MaskAndContrastEqualHostMaths) {
  const testing::Image source = random_image(1);
  const auto mask = run_function(HalationKernel::kMaskName, source,
                                 [](ArgList& a) { a.f32(0.1f).f32(0.8f); });
  expect_pixels(mask, [&](auto x, auto y) { return vntr_halation_mask(source.at(x, y), 0.1f, 0.8f); },
                1e-5f);
  const auto contrast = run_function(HalationKernel::kContrastName, source,
                                     [](ArgList& a) { a.f32(0.2f).f32(0.9f); });
  // The host function takes only the lower value, so the 0.9 passed to the device must not affect
  // the result.
  expect_pixels(contrast,
                [&](auto x, auto y) { return vntr_halation_contrast(source.at(x, y), 0.2f); }, 1e-5f);
}

TEST_F(HalationDeviceTest, LayerEqualsHostMaths) {
  // Five different images make a swapped texture binding show up as wrong pixels.
  const testing::Image s = random_image(2), r = random_image(3), w = random_image(4),
                       m = random_image(5, 0.0f, 1.0f), overscan = random_image(6, 0.0f, 1.0f);
  const Texture rt = upload(r), wt = upload(w), mt = upload(m), ot = upload(overscan);
  for (const bool mask_mode : {false, true}) {
    const auto out = run_function<EffectLayerKernel>(HalationKernel::kLayerName, s, [&](ArgList& a) {
      // Of the eight floats, only 0.7, 0.4, 0.5 and 0.3 reach the host function; 0.8, 0.0, 0.81
      // and the last 0.5 fill argument slots and must leave the result alone.
      a.texture(rt).texture(wt).texture(mt).flag(mask_mode).f32(0.7f).f32(0.8f).f32(0.0f).f32(0.81f);
      a.f32(0.4f).f32(0.5f).f32(0.3f).f32(0.5f).texture(ot);
    });
    expect_pixels(out, [&](auto x, auto y) {
      return vntr_halation_layer(s.at(x, y), r.at(x, y), w.at(x, y), m.at(x, y), overscan.at(x, y),
                                 mask_mode, 0.7f, 0.4f, 0.5f, 0.3f);
    }, 1e-4f);
  }
}

}  // namespace
}  // namespace vantrell
