// Chromatic aberration reduction on PoCL.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/shaders/shared/ca_reduction.h"
#include "kernels/ca_reduction.h"
#include "tests/kernels/effect_device_fixture.h"

namespace vantrell {
namespace {

class CAReductionDeviceTest : public testing::EffectDeviceTest {
 protected:
  static constexpr std::uint64_t kFringe = 30;  // the fringe's first column

  // Black, then two columns of magenta, then white.
  static testing::Image fringe() {
    testing::Image image = flat(vntr_make_float4(0.0f, 0.0f, 0.0f, 1.0f));
    for (std::uint64_t y = 0; y < kH; ++y)
      for (std::uint64_t x = kFringe; x < kW; ++x) {
        image.set(x, y, x < kFringe + 2 ? vntr_make_float4(1.0f, 0.0f, 1.0f, 1.0f)
                                         : vntr_make_float4(1.0f, 1.0f, 1.0f, 1.0f));
      }
    return image;
  }
  static State with_amount(float amount) {
    State state;
    state.input.ca_reduction.enabled = true;
    state.input.ca_reduction.amount.value = amount;
    return state;
  }
  testing::Image render(const State& state, const testing::Image& source) const {
    const Texture out = blank();
    CAReductionKernel(queue(), state, {}, {}, true).process(upload(source), out);
    return download(out);
  }
  static float chroma(vntr_float4 rgb) {
    const vntr_float4 lab = vntr_rgb_to_lab(rgb);
    return std::hypot(lab.y, lab.z);
  }
};

TEST_F(CAReductionDeviceTest, DeviceFunctionsEqualHostMaths) {
  const testing::Image a = random_image(21, 0.0f, 1.0f), edges = random_image(22, 0.0f, 1.0f),
                       highlights = random_image(23, 0.0f, 1.0f);
  const Texture et = upload(edges), ht = upload(highlights);
  expect_pixels(run_function(CAReductionKernel::kPathName, a,
                             [&](ArgList& args) { args.texture(et).texture(ht).f32(0.5f).f32(0.75f); }),
                [&](auto x, auto y) {
                  return vntr_ca_path(a.at(x, y), edges.at(x, y), highlights.at(x, y), 0.5f, 0.75f);
                },
                1e-5f);
  const testing::Image path = random_image(24, 0.0f, 0.8f), average = random_image(25, 0.0f, 1.0f);
  const Texture pt = upload(path), at = upload(average);
  expect_pixels(run_function(CAReductionKernel::kReductionName, a,
                             [&](ArgList& args) { args.texture(pt).texture(at); }),
                [&](auto x, auto y) { return vntr_ca_reduce(a.at(x, y), path.at(x, y), average.at(x, y)); },
                1e-4f);
}

TEST_F(CAReductionDeviceTest, FlatColourIsUnchanged) {
  const testing::Image source = flat(vntr_make_float4(0.6f, 0.3f, 0.2f, 0.8f));
  expect_pixels(render(with_amount(100.0f), source), [&](auto x, auto y) { return source.at(x, y); },
                1e-4f);
}

TEST_F(CAReductionDeviceTest, MagentaFringeLosesItsChromaAndKeepsItsLightness) {
  const testing::Image source = fringe();
  const testing::Image out = render(with_amount(50.0f), source);
  for (std::uint64_t y = 0; y < kH; ++y) {
    for (std::uint64_t x = 0; x < kW; ++x) {
      EXPECT_NEAR(vntr_rgb_to_lab(out.at(x, y)).x, vntr_rgb_to_lab(source.at(x, y)).x, 0.5f)
          << x << "," << y;
    }
    for (std::uint64_t x = kFringe; x < kFringe + 2; ++x) {
      EXPECT_LT(chroma(out.at(x, y)), 0.25f * chroma(source.at(x, y))) << x << "," << y;
    }
  }
}

TEST_F(CAReductionDeviceTest, AmountZeroLeavesTheFringeBitForBit) {
  const testing::Image source = fringe();
  EXPECT_EQ(render(with_amount(0.0f), source).pixels, source.pixels);
}

TEST_F(CAReductionDeviceTest, ReductionNeverShrinksAsTheAmountRises) {
  const testing::Image source = fringe();
  const auto moved = [&](const testing::Image& out, std::size_t i) {
    const vntr_float4 a = vntr_rgb_to_lab(out.at(i % kW, i / kW));
    const vntr_float4 s = vntr_rgb_to_lab(source.at(i % kW, i / kW));
    return std::hypot(a.y - s.y, a.z - s.z);
  };
  testing::Image previous = render(with_amount(0.0f), source);
  for (const float amount : {25.0f, 50.0f, 75.0f, 100.0f}) {
    const testing::Image next = render(with_amount(amount), source);
    for (std::size_t i = 0; i < kW * kH; ++i) {
      ASSERT_GE(moved(next, i), moved(previous, i) - 1e-3f) << "amount " << amount << " pixel " << i;
    }
    previous = next;
  }
}

TEST_F(CAReductionDeviceTest, BadBasicSizesRender) {
  for (const float basic : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    State state = with_amount(50.0f);
    state.input.ca_reduction.basic_size = basic;
    testing::Image out;
    ASSERT_NO_THROW(out = render(state, fringe())) << basic;
    for (const float v : out.pixels) ASSERT_TRUE(std::isfinite(v)) << basic;
  }
}

TEST_F(CAReductionDeviceTest, InPlaceEqualsOutOfPlace) {
  const testing::Image source = fringe();
  const Texture in_place = upload(source);
  CAReductionKernel(queue(), with_amount(80.0f), {}, {}, true).process(in_place, in_place);
  EXPECT_EQ(download(in_place).pixels, render(with_amount(80.0f), source).pixels);
}

}  // namespace
}  // namespace vantrell
