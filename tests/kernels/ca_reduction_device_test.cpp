// Chromatic aberration reduction on PoCL.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/shaders/shared/ca_reduction.h"
#include "kernels/ca_reduction.h"
#include "tests/kernels/effect_device_fixture.h"
#include "tests/support/host_bilinear.h"

namespace vantrell {
namespace {

// Runs the chromatic aberration reduction on a real device and checks it in two ways. The path
// pass and the full-size pass are each run alone on random or sparse images and compared pixel by
// pixel with the shared host functions. The whole kernel is then run through render(), mostly on
// the synthetic fringe, and judged by properties measured in Lab: lightness kept, chroma lowered,
// more change with a higher amount, and the same bits in place as out of place.
class CAReductionDeviceTest : public testing::EffectDeviceTest {
 protected:
  // Columns 30 and 31 are magenta and white starts at 32, so the frame has to be wider than 32
  // columns for the fringe to have a bright side.
  static constexpr std::uint64_t kFringe = 30;  // the fringe's first column

  // Black, then two columns of magenta, then white.
  static testing::Image fringe() {
    // The frame starts wholly black, so the loop only has to write the columns from kFringe on.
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
  // Uploads the source apart from the destination, so the kernel works out of place, and builds a
  // new kernel on each call so that no result depends on an earlier one.
  testing::Image render(const State& state, const testing::Image& source) const {
    const Texture out = blank();
    CAReductionKernel(queue(), state, {}, {}, true).process(upload(source), out);
    return download(out);
  }
  // Distance from the neutral axis in the a, b plane: 0 for a grey, whatever its lightness.
  static float chroma(vntr_float4 rgb) {
    const vntr_float4 lab = vntr_rgb_to_lab(rgb);
    return std::hypot(lab.y, lab.z);
  }
};

TEST_F(CAReductionDeviceTest, PathPassEqualsHostMaths) {
  // Three different seeds, so that binding the edges and highlights in the wrong order would
  // change the result.
  const testing::Image a = random_image(21, 0.0f, 1.0f), edges = random_image(22, 0.0f, 1.0f),
                       highlights = random_image(23, 0.0f, 1.0f);
  const Texture et = upload(edges), ht = upload(highlights);
  expect_pixels(run_function(CAReductionKernel::kPathName, a,
                             [&](ArgList& args) { args.texture(et).texture(ht).f32(0.5f).f32(0.75f); }),
                [&](auto x, auto y) {
                  return vntr_ca_path(a.at(x, y), edges.at(x, y), highlights.at(x, y), 0.5f, 0.75f);
                },
                1e-5f);
}

// The full-size pass at four pixels a work item, with working images of the frame's size and
// smaller (read bilinearly), against the host maths: paths of random values (many groups of four
// with no pixel on the path, many with some) and a path with single texels on it, whose bilinear
// support must still move the pixels around them.
TEST_F(CAReductionDeviceTest, FullSizePassEqualsHostMaths) {
  const testing::Image frame = random_image(21, 0.0f, 1.0f);
  // Puts every seventh texel, counted row by row, on the path. At width 23 row 0 has columns 0, 7,
  // 14 and 21, and index 28 falls on column 5 of row 1, so the columns shift from row to row.
  const auto sparse = [](std::uint64_t w, std::uint64_t h) {
    testing::Image path = flat(vntr_make_float4(0.0f, 0.0f, 0.0f, 1.0f), w, h);
    for (std::uint64_t i = 0; i < w * h; i += 7) path.set(i % w, i / w, vntr_make_float4(0.9f, 0.3f, 0.9f, 1.0f));
    return path;
  };
  // Cuts a smaller image out of a frame-sized random one by keeping its first w * h * 4 floats.
  // The size asked for must not hold more pixels than the frame, or resize would pad the end with
  // zeros.
  const auto random_of = [](unsigned seed, std::uint64_t w, std::uint64_t h, float hi) {
    testing::Image image = random_image(seed, 0.0f, hi);
    image.width = w, image.height = h;
    image.pixels.resize(w * h * 4);
    return image;
  };
  struct Case {
    const char* name;
    testing::Image path, average;
  } cases[] = {
      {"frame size", random_of(24, kW, kH, 0.8f), random_of(25, kW, kH, 1.0f)},
      {"a third", random_of(26, 23, 13, 0.8f), random_of(27, 23, 13, 1.0f)},
      {"single texels, a third", sparse(23, 13), random_of(28, 23, 13, 1.0f)},
      {"narrower only", sparse(40, kH), random_of(29, 40, kH, 1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Texture out = blank();
    const Texture path = upload(c.path), average = upload(c.average);
    CAReductionPass pass(queue(), CAReductionKernel::kReductionName, upload(frame), out, true);
    // Arguments 0 and 1 are the pass's source and destination, so the path and the average start
    // at 2. The callback has to be set before process() launches the pass, and it captures both
    // textures by reference.
    pass.set_setup_callback([&](CommandEncoder& encoder) { ArgList(encoder, 2).texture(path).texture(average); });
    pass.process();
    const int fw = int(kW), fh = int(kH);
    expect_pixels(
        download(out),
        [&](auto x, auto y) {
          // Samples a working image at a frame pixel; passing both sizes lets one lambda serve all
          // four cases, including the one that is narrower but just as high.
          const auto at = [&](const testing::Image& t) {
            return testing::host_bilinear_at([&](int tx, int ty) { return t.at(tx, ty); }, int(t.width), int(t.height),
                                             int(x), int(y), fw, fh);
          };
          return vntr_ca_reduce(frame.at(x, y), at(c.path), at(c.average));
        },
        1e-4f);
  }
}

// Without an edge there is no fringe to find, so even amount 100 has to give the source back.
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
      // Lightness is checked over the whole frame, black and white areas included; 0.5 is in L*
      // units, which run from 0 to 100.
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
  // Exact equality can be asked for because at amount 0 the kernel copies its source and does no
  // colour maths.
  EXPECT_EQ(render(with_amount(0.0f), source).pixels, source.pixels);
}

TEST_F(CAReductionDeviceTest, ReductionNeverShrinksAsTheAmountRises) {
  const testing::Image source = fringe();
  // How far pixel i has travelled in the a, b plane from its source colour; lightness is left out.
  const auto moved = [&](const testing::Image& out, std::size_t i) {
    const vntr_float4 a = vntr_rgb_to_lab(out.at(i % kW, i / kW));
    const vntr_float4 s = vntr_rgb_to_lab(source.at(i % kW, i / kW));
    return std::hypot(a.y - s.y, a.z - s.z);
  };
  // The amount 0 result equals the source, so the first comparison starts from a movement of zero.
  testing::Image previous = render(with_amount(0.0f), source);
  for (const float amount : {25.0f, 50.0f, 75.0f, 100.0f}) {
    const testing::Image next = render(with_amount(amount), source);
    for (std::size_t i = 0; i < kW * kH; ++i) {
      // Each pixel is held against its own movement at the previous amount, with 1e-3 of slack for
      // rounding.
      ASSERT_GE(moved(next, i), moved(previous, i) - 1e-3f) << "amount " << amount << " pixel " << i;
    }
    previous = next;
  }
}

TEST_F(CAReductionDeviceTest, BadBasicSizesRender) {
  for (const float basic : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    State state = with_amount(50.0f);
    state.input.ca_reduction.basic_size = basic;
    // Declared outside the macro so that the image assigned inside ASSERT_NO_THROW can still be
    // read below.
    testing::Image out;
    ASSERT_NO_THROW(out = render(state, fringe())) << basic;
    for (const float v : out.pixels) ASSERT_TRUE(std::isfinite(v)) << basic;
  }
}

TEST_F(CAReductionDeviceTest, InPlaceEqualsOutOfPlace) {
  const testing::Image source = fringe();
  const Texture in_place = upload(source);
  // The same texture is source and destination, so a pass that read a pixel after overwriting it
  // would show up as a difference from render().
  CAReductionKernel(queue(), with_amount(80.0f), {}, {}, true).process(in_place, in_place);
  EXPECT_EQ(download(in_place).pixels, render(with_amount(80.0f), source).pixels);
}

}  // namespace
}  // namespace vantrell
