// What halation and bloom share, on PoCL: the light they add, its mask view, the overscan
// mask and bad working sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "kernels/bloom.h"
#include "kernels/halation.h"
#include "tests/kernels/effect_device_fixture.h"

namespace vantrell {
namespace {

// Holds two light-adding effects to the same rules by running each test once for halation and once
// for bloom. An Effect supplies what differs: a function that turns an amount, a view switch and a
// size into a State, and one that runs the matching kernel on it. The fixture's render() joins the
// two, from upload through the kernel to download. Most checks use the mask view, since it shows
// the added light without the picture under it.
struct Effect {
  const char* name;
  // The State with the effect enabled, its opacity (halation) or impact (bloom) control at
  // `amount` (0..100), the mask view and the basic size.
  std::function<State(float amount, bool mask_view, float basic_size)> state;
  std::function<void(QueueHandle, const State&, const Texture& source, const Texture& destination,
                     const Texture& mask)>
      run;
};

// Each call builds a new kernel, so nothing is carried over between renders. Instantiated for a
// kernel class, it matches Effect::run.
template <class K>
void run_kernel(QueueHandle queue, const State& state, const Texture& source,
                const Texture& destination, const Texture& mask) {
  K kernel(queue, state, {}, {}, true);
  // An empty handle means no overscan mask. The mask has to be set before process(), which is
  // where it takes effect.
  if (mask) kernel.set_overscan_mask(mask);
  kernel.process(source, destination);
}

const Effect kHalation{
    "halation",
    [](float amount, bool mask_view, float basic_size) {
      // Everything not set here keeps its default, so the tests also depend on the default
      // settings of the effect.
      State state;
      auto& h = state.halation_options;
      h.enabled = true;
      h.opacity.value = amount;
      h.mask_view.mode = mask_view;
      h.basic_size = basic_size;
      return state;
    },
    run_kernel<HalationKernel>};

const Effect kBloom{
    "bloom",
    [](float amount, bool mask_view, float basic_size) {
      State state;
      auto& b = state.bloom_options;
      b.enabled = true;
      b.impact.value = amount;
      b.mask_view.mode = mask_view;
      b.basic_size = basic_size;
      return state;
    },
    run_kernel<FilmBloomKernel>};

// The frame height of the test images, so that halation's radii are those of a frame worked
// at its basic size.
constexpr float kBasicSize = 37.0f;

class AddedLightDeviceTest : public testing::EffectDeviceTest,
                             public ::testing::WithParamInterface<Effect> {
 protected:
  // The destination is new on every call, so two renders can be compared without one touching the
  // other's result.
  testing::Image render(const testing::Image& source, float amount, bool mask_view,
                        const Texture& mask = {}, float basic_size = kBasicSize) const {
    const Texture out = blank();
    GetParam().run(queue(), GetParam().state(amount, mask_view, basic_size), upload(source), out,
                   mask);
    return download(out);
  }
  // Looks at columns x0 up to but not including x1, over the full height, and ignores alpha.
  // Negative light counts by its size. std::fmax passes over a NaN, so a separate check is needed
  // to find one.
  static float largest_rgb(const testing::Image& image, std::uint64_t x0 = 0,
                           std::uint64_t x1 = kW) {
    float m = 0.0f;
    for (std::uint64_t y = 0; y < image.height; ++y)
      for (std::uint64_t x = x0; x < x1; ++x) {
        const vntr_float4 c = image.at(x, y);
        m = std::fmax(m, std::fmax(std::fabs(c.x), std::fmax(std::fabs(c.y), std::fabs(c.z))));
      }
    return m;
  }
  // b >= a in every colour channel of every pixel, or of every pixel outside the spot.
  static void expect_not_less(const testing::Image& a, const testing::Image& b,
                              bool outside_spot = false) {
    // A spot drawn at level 2 serves as a stencil: the floats that equal 2 exactly are the disc to
    // be skipped.
    const testing::Image spot_shape = spot(2.0f);
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
      if (i % 4 == 3 || (outside_spot && spot_shape.pixels[i] == 2.0f)) continue;
      ASSERT_GE(b.pixels[i], a.pixels[i] - 1e-6f) << "pixel " << (i / 4) % kW << "," << (i / 4) / kW;
    }
  }
};

TEST_P(AddedLightDeviceTest, ZeroAmountWithoutMaskViewWritesTheSource) {
  const testing::Image source = spot(1.0f);
  EXPECT_EQ(render(source, 0.0f, false).pixels, source.pixels);
}

TEST_P(AddedLightDeviceTest, MaskViewShowsOnlyTheAddedLight) {
  // A dark, even image has nothing bright enough to give off light, so the view must be
  // practically black even at full amount.
  EXPECT_LT(largest_rgb(render(flat(vntr_make_float4(0.02f, 0.02f, 0.02f, 1.0f)), 100.0f, true)),
            1e-5f);
  const testing::Image lit = render(spot(1.0f), 100.0f, true);
  EXPECT_GT(largest_rgb(lit), 1e-3f);
  // Around the spot, outside its disc.
  EXPECT_GT(largest_rgb(lit, kW / 2 + 6, kW / 2 + 9), 1e-3f);
}

TEST_P(AddedLightDeviceTest, AddedLightNeverFallsAsAmountOrSpotRises) {
  // The chain starts from amount 0, and each image becomes the lower bound of the next, so a dip
  // between two neighbouring amounts is caught.
  testing::Image previous = render(spot(1.0f), 0.0f, true);
  for (const float amount : {20.0f, 50.0f, 80.0f, 100.0f}) {
    const testing::Image next = render(spot(1.0f), amount, true);
    expect_not_less(previous, next);
    previous = next;
  }
  // Around the spot, where the source stays the same (bloom protects the spot itself the
  // more the brighter it is).
  previous = render(spot(0.5f), 80.0f, true);
  for (const float level : {0.7f, 0.85f, 0.9f, 1.0f, 1.5f}) {
    const testing::Image next = render(spot(level), 80.0f, true);
    expect_not_less(previous, next, true);
    previous = next;
  }
}

TEST_P(AddedLightDeviceTest, OverscanMaskZeroOnABorderStopsTheLightThere) {
  constexpr std::uint64_t kBorder = 12;
  testing::Image mask = flat(vntr_make_float4(1.0f, 1.0f, 1.0f, 1.0f));
  for (std::uint64_t y = 0; y < kH; ++y)
    for (std::uint64_t x = 0; x < kBorder; ++x) mask.set(x, y, vntr_make_float4(0, 0, 0, 1));
  // The spot is centred at column 14, just right of the 12 masked columns, so its light would
  // reach well into them. The masked part must be exactly 0, not merely faint.
  const testing::Image lit = render(spot(1.0f, 14, kH / 2), 100.0f, true, upload(mask));
  EXPECT_EQ(largest_rgb(lit, 0, kBorder), 0.0f);
  EXPECT_GT(largest_rgb(lit, kBorder, kW), 1e-3f);
}

TEST_P(AddedLightDeviceTest, AlphaComesFromTheSource) {
  const testing::Image source = spot(1.0f);
  for (const bool mask_view : {false, true}) {
    const testing::Image out = render(source, 100.0f, mask_view);
    // Starting at 3 in steps of 4 visits the alpha floats alone.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) {
      ASSERT_EQ(out.pixels[i], source.pixels[i]) << "pixel " << i / 4 << " mask view " << mask_view;
    }
  }
}

TEST_P(AddedLightDeviceTest, InPlaceEqualsOutOfPlace) {
  const testing::Image source = spot(1.0f);
  const Texture in_place = upload(source);
  // The same texture is source and destination, and the result must equal the separate run bit for
  // bit.
  GetParam().run(queue(), GetParam().state(80.0f, false, kBasicSize), in_place, in_place, {});
  EXPECT_EQ(download(in_place).pixels, render(source, 80.0f, false).pixels);
}

TEST_P(AddedLightDeviceTest, BadBasicSizesRender) {
  for (const float basic : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    testing::Image out;
    // The assignment is inside the assertion so that the image is still there for the check below:
    // a size of zero, below zero or NaN must neither throw nor leave infinities or NaN in the
    // pixels.
    ASSERT_NO_THROW(out = render(spot(1.0f), 80.0f, false, {}, basic)) << basic;
    for (const float v : out.pixels) ASSERT_TRUE(std::isfinite(v)) << basic;
  }
}

// The effect's name becomes the ending of each test name, so it may hold only letters, digits and
// underscores, and the two must differ.
INSTANTIATE_TEST_SUITE_P(Effects, AddedLightDeviceTest, ::testing::Values(kHalation, kBloom),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrell
