/*
 * Checks the colour head and film saturation kernels on two levels. The fixture runs a kernel on a
 * recording back end and reads back the function name, launch size and arguments, so slider
 * scaling, the choice between full pass and copy, and the mask binding are tested without looking
 * at pixels. The maths tests then evaluate the shared pixel function on the host, with parameters
 * from the kernel's own args(), and compare it with a slower reference built from general colour
 * functions. Parameter packing is thus covered by both levels.
 */
#include "kernels/color_head.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/shaders/shared/color_head.h"
#include "tests/kernels/color_head_states.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using recording::Launch;

using testing::color_head_filtered;
using testing::color_head_toned;

class ColorHeadTest : public testing::RecordingTest {
 protected:
  // Each call makes a new texture, so a kernel given two frame() results does not work in place.
  // The width of 16 at four pixels per work item gives the launch width of 4 expected below.
  Texture frame() {
    return TextureHolder::Make(queue_, make_texture_desc_2d(16, 9, kPixelFloat, true, kMemWorkTexture));
  }
  template <class K>
  Launch run(K& kernel) {
    // The back end keeps launches from earlier runs in a test, so they are dropped first and the
    // count of one covers this process() call alone. at(0) throws if nothing was launched, as the
    // EXPECT before it does not stop the test.
    backend_->clear();
    kernel.process();
    const auto launches = backend_->launches();
    EXPECT_EQ(launches.size(), 1u);
    return launches.at(0);
  }
  Launch run_head(const State& state) {
    ColorHeadKernel kernel(queue_, state, frame(), frame());
    return run(kernel);
  }
  static VNTR_ColorHeadParameters head_arg(const Launch& launch) {
    const auto bytes = std::get<std::vector<std::uint8_t>>(launch.at(3).value);
    VNTR_ColorHeadParameters head;
    EXPECT_EQ(bytes.size(), sizeof head);
    // A size mismatch is reported without stopping the test, so the copy is limited to the smaller
    // of the two sizes and stays inside both buffers.
    std::memcpy(&head, bytes.data(), std::min(bytes.size(), sizeof head));
    return head;
  }
};

TEST_F(ColorHeadTest, FilterExposureOpacityAndBlendingArguments) {
  const struct {
    float yellow, magenta, cyan, preserve, opacity;
    bool preserve_density;
  } cases[] = {{25.0f, -50.0f, 10.0f, 0.0f, 40.0f, false}, {0.0f, 5.0f, 0.0f, 100.0f, 100.0f, true}};
  // Filter sliders are scaled by 50, the other two by 100. The first case sends filters 0.5, -1
  // and 0.2, preserve 0 and opacity 0.4, with colour_blend 0 because density is not preserved.
  for (const auto& c : cases) {
    State state = color_head_filtered(c.yellow, c.magenta, c.cyan);
    auto& head = state.print_options.color_head;
    head.preserve_exposure.value = c.preserve;
    head.blending.opacity.value = c.opacity;
    head.preserve_density = c.preserve_density;
    head.blending.mode = static_cast<VNTR_BlendingMode>(7);  // the stored mode is not read
    const Launch launch = run_head(state);
    EXPECT_EQ(launch.kernel_name, ColorHeadKernel::kName);
    EXPECT_EQ(launch.size, (LaunchSize{4, 9, 1}));  // four pixels per work item
    const VNTR_ColorHeadParameters sent = head_arg(launch);
    const vntr_float4 f = vntr_color_head_filtration(c.yellow / 50.0f, c.magenta / 50.0f, c.cyan / 50.0f, 1.0f);
    EXPECT_NEAR(sent.filtration.x, f.x, 1e-6f);
    EXPECT_NEAR(sent.filtration.y, f.y, 1e-6f);
    EXPECT_NEAR(sent.filtration.z, f.z, 1e-6f);
    EXPECT_EQ(sent.filtration.w, 0.0f);
    EXPECT_FLOAT_EQ(sent.preserve_exposure, c.preserve / 100.0f);
    EXPECT_FLOAT_EQ(sent.opacity, c.opacity / 100.0f);
    EXPECT_EQ(sent.colour_blend, c.preserve_density ? 1u : 0u);
    EXPECT_EQ(sent.zones, 0u);
  }
}

// Only the zones with a tone are sent, and none while toning is off.
TEST_F(ColorHeadTest, TonedZones) {
  // Shadows at 100 set bit 0 and highlights at 25 set bit 2, while midtones at 0 leave bit 1
  // clear.
  const State state = color_head_toned(color_head_filtered(10.0f, 0.0f, 0.0f), 100.0f, 0.0f, 25.0f);
  EXPECT_EQ(head_arg(run_head(state)).zones, 0b101u);
  // The copy keeps its nonzero tones, so a result of 0 can come only from the switch.
  State off = state;
  off.print_options.toning.enabled = false;
  EXPECT_EQ(head_arg(run_head(off)).zones, 0u);
}

// Without filtration and tones, or at opacity 0, the image is copied, and in place nothing
// runs.
TEST_F(ColorHeadTest, SettingsThatChangeNothingCopy) {
  State clear = color_head_filtered(30.0f, 0.0f, 0.0f);
  clear.print_options.color_head.blending.opacity.value = 0.0f;
  const State toned_off = [] {
    State s = color_head_toned(State{}, 50.0f, 50.0f, 50.0f);
    s.print_options.toning.enabled = false;
    return s;
  }();
  for (const State& state : {State{}, clear, toned_off}) {
    ColorHeadKernel kernel(queue_, state, frame(), frame());
    EXPECT_EQ(run(kernel).kernel_name, ColorHeadKernel::kCopyName);
    const Texture image = frame();
    ColorHeadKernel in_place(queue_, state, image, image);
    // The copy launch just recorded must go before the emptiness check. run() cannot serve here,
    // since it expects exactly one launch.
    backend_->clear();
    in_place.process();
    EXPECT_TRUE(backend_->launches().empty());
  }
  // One nonzero tone without filtration is enough to need the full pass.
  EXPECT_EQ(run_head(color_head_toned(State{}, 0.0f, 10.0f, 0.0f)).kernel_name, ColorHeadKernel::kName);
}

TEST_F(ColorHeadTest, MaskPlaceholderIsMadeOnceAndTheChainsMaskReplacesIt) {
  ColorHeadKernel kernel(queue_, color_head_filtered(10.0f, 0.0f, 0.0f), frame(), frame());
  // The raw pointer stays usable after the launch record is gone because the kernel holds the
  // placeholder itself, as the get_overscan_mask() check shows. Comparing addresses proves that
  // the second run reuses the texture rather than making an equal one.
  const TextureHolder* placeholder = texture_arg(run(kernel), 2);
  TextureDesc expected = kernel.get_source()->get_desc();
  expected.width = expected.height = 1;
  EXPECT_EQ(placeholder->get_desc(), expected);
  EXPECT_EQ(texture_arg(run(kernel), 2), placeholder);
  EXPECT_EQ(kernel.get_overscan_mask().get(), placeholder);
  const Texture mask = frame();
  kernel.set_overscan_mask(mask);
  EXPECT_EQ(texture_arg(run(kernel), 2), mask.get());
}

TEST_F(ColorHeadTest, SaturationArguments) {
  // All three values, the ends 0 and 100 included, must launch the saturation function; this
  // kernel is not expected to switch to a copy.
  for (const float value : {100.0f, 0.0f, 30.0f}) {
    State state;
    state.print_options.saturation.value = value;
    FilmSaturationKernel kernel(queue_, state, frame(), frame());
    const Launch launch = run(kernel);
    EXPECT_EQ(launch.kernel_name, FilmSaturationKernel::kName);
    EXPECT_EQ(launch.size, (LaunchSize{4, 9, 1}));  // four pixels a work item
    EXPECT_EQ(float_arg(launch, 2), 0.0f);
    EXPECT_FLOAT_EQ(float_arg(launch, 3), value / 100.0f);
  }
}

// Each filter adds its complementary colour: yellow most to blue, magenta to green, cyan to
// red; the sum is a third of the three, times the compensation.
TEST(ColorHeadMathsTest, FiltrationAddsTheComplementaryColours) {
  const vntr_float4 y = vntr_color_head_filtration(1.0f, 0.0f, 0.0f, 1.0f);
  const vntr_float4 m = vntr_color_head_filtration(0.0f, 1.0f, 0.0f, 1.0f);
  const vntr_float4 c = vntr_color_head_filtration(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(y.z, (1.0f - 28.0f / 255.0f) / 3.0f);
  EXPECT_GT(y.z, y.y);
  EXPECT_GT(y.y, y.x);
  EXPECT_FLOAT_EQ(m.y, (1.0f - 24.0f / 255.0f) / 3.0f);
  EXPECT_FLOAT_EQ(m.x, m.z);
  EXPECT_FLOAT_EQ(c.x, (1.0f - 29.0f / 255.0f) / 3.0f);
  EXPECT_GT(c.x, c.y);
  // Filtration is linear in the filters: a negative filter subtracts its colour, and the last
  // argument scales the whole sum, here by 2.
  const vntr_float4 all = vntr_color_head_filtration(0.5f, -0.25f, 1.0f, 2.0f);
  EXPECT_FLOAT_EQ(all.x, 2.0f * (0.5f * y.x - 0.25f * m.x + c.x));
}

// The colour head composed of the general colour functions, as the steps read: a full Lab
// round trip for each lightness kept and each zone's white balance of the pixel.
vntr_float4 reference_pixel(vntr_float4 s, float mask, const states::Print& print) {
  const auto& head = print.color_head;
  const float preserve = RangedValue::map(head.preserve_exposure);
  const float opacity = RangedValue::map(head.blending.opacity);
  const vntr_int mode = head.preserve_density ? VNTR_BLEND_COLOR : VNTR_BLEND_NORMAL;
  const float on = print.toning.enabled ? 1.0f : 0.0f;
  const float tones[3] = {RangedValue::map(print.toning.shadows) * on, RangedValue::map(print.toning.midtones) * on,
                          RangedValue::map(print.toning.highlights) * on};
  const float at[3] = {-0.05f, 0.5f, 1.0f}, sigma[3] = {0.3f, 0.2f, 0.2f};
  const float lightness = vntr_rgb_to_lab(s).x;
  // Moves the lightness of a colour towards that of the source pixel by the preserved share:
  // source 50, colour 60 and share 0.6 give 54. A share of 0 returns early, which avoids the
  // rounding of a Lab round trip. Alpha is taken from the input colour.
  const auto keep = [&](vntr_float4 c) {
    if (preserve == 0.0f) return c;
    vntr_float4 lab = vntr_rgb_to_lab(c);
    lab.x += (lightness - lab.x) * preserve;
    const vntr_float4 out = vntr_lab_to_rgb(lab);
    return vntr_make_float4(out.x, out.y, out.z, c.w);
  };
  const vntr_float4 f = vntr_color_head_filtration(RangedValue::map(head.yellow), RangedValue::map(head.magenta),
                                                   RangedValue::map(head.cyan), 1.0f);
  vntr_float4 c = keep(vntr_make_float4(s.x + f.x, s.y + f.y, s.z + f.z, s.w));
  // The blending mode is applied at full opacity before toning, so the zones weigh and shift the
  // blended colour. The opacity setting comes in only at the end.
  c = vntr_blend_opacity(mode, s, c, 1.0f);
  vntr_float4 t = c;
  for (int i = 0; i < 3; ++i) {
    if (tones[i] == 0.0f) continue;
    // Each zone's weight is a Gaussian of the luma's distance from the zone centre. A luma of 0.5
    // weighs 1 for midtones, about 0.19 for shadows (d = 1.83) and about 0.04 for highlights (d =
    // -2.5).
    const float d = (vntr_luma_601(c) - at[i]) / sigma[i];
    const float w = std::exp(-0.5f * d * d);
    // Every zone shifts c, not the running sum t, so the shifts add up independently of the zone
    // order.
    const vntr_float4 shifted = vntr_white_balance(c, tones[i], 0.0f);
    t.x += w * (shifted.x - c.x);
    t.y += w * (shifted.y - c.y);
    t.z += w * (shifted.z - c.z);
  }
  c = keep(t);
  // The mask fades the result back to the source, 0 giving the source colour and 1 the full
  // effect, before the final blend by opacity.
  c = vntr_make_float4(s.x + (c.x - s.x) * mask, s.y + (c.y - s.y) * mask, s.z + (c.z - s.z) * mask, s.w);
  return vntr_blend_opacity(mode, s, c, opacity);
}

// The per-frame values, the lightness as the Lab f of Y and the skipped second lightness
// step give the colours of the reference within float rounding.
TEST(ColorHeadMathsTest, PixelMatchesTheGeneralColourFunctions) {
  std::vector<State> settings;
  for (const float preserve : {0.0f, 60.0f, 100.0f})
    for (const bool density : {false, true}) {
      for (State state : {color_head_filtered(20.0f, -15.0f, 35.0f),
                          color_head_toned(color_head_filtered(-40.0f, 10.0f, 0.0f), 60.0f, -40.0f, 80.0f),
                          color_head_toned(State{}, 0.0f, 100.0f, -100.0f)}) {
        state.print_options.color_head.preserve_exposure.value = preserve;
        state.print_options.color_head.preserve_density = density;
        state.print_options.color_head.blending.opacity.value = 70.0f;
        settings.push_back(state);
      }
    }
  float largest = 0.0f;
  for (const State& state : settings) {
    const VNTR_ColorHeadParameters head = ColorHeadKernel::args(state.print_options).head;
    // Red runs below 0 and well above 1 so that out-of-range input is compared too. The steps of
    // green and blue are exact in binary, so both reach 1.
    for (float r = -0.1f; r <= 1.6f; r += 0.1f)
      for (float g = 0.0f; g <= 1.0f; g += 0.125f)
        for (float b = 0.0f; b <= 1.0f; b += 0.25f)
          for (const float mask : {1.0f, 0.4f}) {
            const vntr_float4 s{r, g, b, 0.3f};
            const vntr_float4 got = vntr_color_head_pixel(s, mask, head);
            const vntr_float4 want = reference_pixel(s, mask, state.print_options);
            for (const float d : {got.x - want.x, got.y - want.y, got.z - want.z})
              largest = std::max(largest, std::fabs(d));
            ASSERT_EQ(got.w, 0.3f);
          }
  }
  EXPECT_LT(largest, 4e-6f);
}

}  // namespace
}  // namespace vantrell
