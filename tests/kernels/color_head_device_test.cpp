/*
 * Runs the colour head and film saturation kernels on a device. The helpers head() and
 * saturation() upload pixels, process them into a separate texture and read it back. One test
 * compares the colour head with the shared host function over many settings; the rest check
 * properties such as identity, direction of the colour shift, kept lightness and the reach of the
 * mask.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/shaders/shared/color_head.h"
#include "kernels/color_head.h"
#include "tests/kernels/color_head_states.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

using testing::color_head_filtered;
using testing::color_head_toned;

using Pixels = std::vector<float>;

class ColorHeadDeviceTest : public testing::DeviceTest {
 protected:
  // Colours in 0.05..0.95 with alpha 0.4.
  static Pixels picture() {
    Pixels p = ramp(kW, kH);
    // Folds the ramp into 101 levels so that neighbouring values differ widely: a ramp value of 20
    // gives 140 % 101 = 39, hence 0.05 + 0.351 = 0.401. Staying inside 0.05..0.95 keeps the
    // picture off black and full white.
    for (std::size_t i = 0; i < p.size(); ++i)
      p[i] = i % 4 == 3 ? 0.4f : 0.05f + 0.9f * float(std::size_t(p[i] * 7.0f) % 101) / 100.0f;
    return p;
  }
  // The default of four pixels fills a 2x2 texture.
  static Pixels flat(float r, float g, float b, std::uint64_t n = 4) {
    Pixels p;
    for (std::uint64_t i = 0; i < n; ++i) p.insert(p.end(), {r, g, b, 0.6f});
    return p;
  }
  Pixels head(const State& state, const Pixels& pixels, std::uint64_t w, std::uint64_t h, Texture mask = {}) {
    // Filled with -1 beforehand, so a pixel the kernel fails to write stands out.
    const Texture destination = texture(w, h, Pixels(w * h * 4, -1.0f));
    ColorHeadKernel kernel(queue(), state, texture(w, h, pixels), destination);
    // Has to come before process(); without a mask the kernel keeps its own default.
    if (mask) kernel.set_overscan_mask(mask);
    kernel.process();
    return read(destination);
  }
  // The textures have the fixture's size, so the pixels passed in must be kW * kH * 4 floats.
  Pixels saturation(float value, const Pixels& pixels) {
    State state;
    state.print_options.saturation.value = value;
    const Texture destination = texture(kW, kH, Pixels(kW * kH * 4, -1.0f));
    FilmSaturationKernel(queue(), state, texture(kW, kH, pixels), destination).process();
    return read(destination);
  }
};

// Each lightness step (none, part, in full), each blending, with and without tones, under a
// mask of the frame's size.
TEST_F(ColorHeadDeviceTest, DeviceMatchesHostMaths) {
  const Pixels image = picture();
  Pixels mask(kW * kH * 4);
  // i / 4 is the pixel's index, so all four channels of a pixel agree and successive pixels have
  // 0, 0.5 and 1: no change, part and full.
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = float((i / 4) % 3) / 2.0f;
  for (const float preserve : {0.0f, 60.0f, 100.0f})
    for (const bool density : {false, true})
      for (State state :
           {color_head_filtered(20.0f, -15.0f, 35.0f), color_head_toned(color_head_filtered(20.0f, -15.0f, 35.0f))}) {
        state.print_options.color_head.preserve_exposure.value = preserve;
        state.print_options.color_head.blending.opacity.value = 70.0f;
        state.print_options.color_head.preserve_density = density;
        // The host gets the parameters derived from the same print options as the device, so the
        // test compares the pixel maths and not the derivation.
        const VNTR_ColorHeadParameters a = ColorHeadKernel::args(state.print_options).head;
        const Pixels out = head(state, image, kW, kH, texture(kW, kH, mask));
        for (std::size_t i = 0; i < out.size(); i += 4) {
          const vntr_float4 e = vntr_color_head_pixel({image[i], image[i + 1], image[i + 2], image[i + 3]}, mask[i], a);
          ASSERT_NEAR(out[i], e.x, 1e-4f) << i / 4;
          ASSERT_NEAR(out[i + 1], e.y, 1e-4f) << i / 4;
          ASSERT_NEAR(out[i + 2], e.z, 1e-4f) << i / 4;
          ASSERT_EQ(out[i + 3], 0.4f);
        }
      }
}

TEST_F(ColorHeadDeviceTest, NoFiltersAndNoTonesAreTheIdentity) {
  const Pixels image = picture();
  for (const float preserve : {0.0f, 50.0f, 100.0f})
    for (const float opacity : {0.0f, 50.0f, 100.0f})
      for (const bool density : {false, true}) {
        // The toning is set up first and its three strengths are then zeroed. With no filters
        // either, none of the 18 combinations of preserving and blending may move a pixel.
        State state = color_head_toned(State{});
        auto& toning = state.print_options.toning;
        toning.shadows.value = toning.midtones.value = toning.highlights.value = 0.0f;
        state.print_options.color_head.preserve_exposure.value = preserve;
        state.print_options.color_head.blending.opacity.value = opacity;
        state.print_options.color_head.preserve_density = density;
        const Pixels out = head(state, image, kW, kH);
        for (std::size_t i = 0; i < out.size(); ++i)
          ASSERT_NEAR(out[i], image[i], 1e-4f) << preserve << " " << opacity << " " << i;
      }
}

// On a mid grey each filter raises its colour against the other two, more with more
// filtration.
TEST_F(ColorHeadDeviceTest, FiltersShiftAMidGreyMonotonically) {
  const Pixels grey = flat(0.45f, 0.45f, 0.45f);
  for (int channel = 0; channel < 3; ++channel) {
    // Starting at 0 makes the smallest amount already have to give a lead.
    float previous = 0.0f;
    for (const float amount : {5.0f, 15.0f, 30.0f, 50.0f}) {
      // The first filter argument raises blue, the second green and the third red, the reverse of
      // the channel order.
      const State state = channel == 2   ? color_head_filtered(amount, 0, 0)
                          : channel == 1 ? color_head_filtered(0, amount, 0)
                                         : color_head_filtered(0, 0, amount);
      const Pixels out = head(state, grey, 2, 2);
      // The lead is measured against the stronger of the other two channels. The frame is flat, so
      // reading the first pixel is enough.
      const float others = std::max(out[(channel + 1) % 3], out[(channel + 2) % 3]);
      const float lead = out[channel] - others;
      EXPECT_GT(lead, previous) << "channel " << channel << " amount " << amount;
      previous = lead;
    }
  }
}

TEST_F(ColorHeadDeviceTest, PreserveExposureKeepsLightness) {
  const Pixels image = picture();
  State state = color_head_toned(color_head_filtered(40.0f, -30.0f, 20.0f));
  state.print_options.color_head.preserve_exposure.value = 100.0f;
  const Pixels out = head(state, image, kW, kH);
  // Largest change in blue, kept so that the test cannot pass merely because the kernel did
  // nothing.
  float changed = 0.0f;
  for (std::size_t i = 0; i < out.size(); i += 4) {
    const vntr_float4 before = vntr_rgb_to_lab({image[i], image[i + 1], image[i + 2], 1.0f});
    const vntr_float4 after = vntr_rgb_to_lab({out[i], out[i + 1], out[i + 2], 1.0f});
    ASSERT_NEAR(after.x, before.x, 0.5f) << i / 4;
    changed = std::max(changed, std::fabs(out[i + 2] - image[i + 2]));
  }
  EXPECT_GT(changed, 0.01f);
}

// A mask that is 0 on its left half keeps that half; a 1x1 mask lets the whole frame change.
TEST_F(ColorHeadDeviceTest, MaskLimitsTheChange) {
  const Pixels image = picture();
  const State state = color_head_filtered(40.0f, 0.0f, 0.0f);
  Pixels mask(kW * kH * 4, 1.0f);
  // Only the first channel is zeroed and the others stay 1, so the left half is protected only if
  // the kernel reads the mask from the first channel.
  for (std::uint64_t y = 0; y < kH; ++y)
    for (std::uint64_t x = 0; x < kW / 2; ++x) mask[(y * kW + x) * 4] = 0.0f;
  const Pixels masked = head(state, image, kW, kH, texture(kW, kH, mask));
  // The single texel is 0, which would block every change if it were applied as a mask; a 1x1
  // texture has to count as no mask.
  const Pixels whole = head(state, image, kW, kH, texture(1, 1, {0.0f, 0.0f, 0.0f, 0.0f}));
  for (std::uint64_t y = 0; y < kH; ++y)
    for (std::uint64_t x = 0; x < kW; ++x) {
      const std::size_t i = (y * kW + x) * 4;
      if (x < kW / 2) {
        for (int c = 0; c < 4; ++c) ASSERT_EQ(masked[i + c], image[i + c]) << x << "," << y;
      } else {
        // Blue is the channel to watch, as the only filter set is the one that raises it.
        ASSERT_GT(std::fabs(masked[i + 2] - image[i + 2]), 1e-3f) << x << "," << y;
      }
      ASSERT_GT(std::fabs(whole[i + 2] - image[i + 2]), 1e-3f) << x << "," << y;
    }
}

TEST_F(ColorHeadDeviceTest, SaturationGoesTowardsTheRec601Grey) {
  const Pixels image = picture();
  const Pixels grey = saturation(0.0f, image);
  const Pixels same = saturation(100.0f, image);
  const Pixels half = saturation(50.0f, image);
  for (std::size_t i = 0; i < image.size(); i += 4) {
    // The weights add up to 1, so a grey pixel is its own luma and no setting changes it.
    const float y = 0.299f * image[i] + 0.587f * image[i + 1] + 0.114f * image[i + 2];
    for (int c = 0; c < 3; ++c) {
      ASSERT_NEAR(grey[i + c], y, 1e-6f);
      ASSERT_NEAR(same[i + c], image[i + c], 1e-6f);
      // Saturation blends linearly between luma and colour: at 50 a channel of 0.9 in a pixel of
      // luma 0.5 becomes 0.7.
      ASSERT_NEAR(half[i + c], 0.5f * (y + image[i + c]), 1e-6f);
    }
    for (const Pixels* p : {&grey, &same, &half}) ASSERT_EQ((*p)[i + 3], 0.4f);
  }
}

}  // namespace
}  // namespace vantrell
