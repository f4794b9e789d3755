// The utility kernels and their device functions on the OpenCL back end (PoCL).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/blend_modes.h"
#include "gpu/kernels/blend_kernel.h"
#include "gpu/kernels/edges_detector.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/film_grain_generator.h"
#include "gpu/kernels/gaussian_blur.h"
#include "gpu/kernels/morphology.h"
#include "gpu/kernels/optical_resolution.h"
#include "gpu/kernels/resample_kernel.h"
#include "gpu/kernels/saturation_average.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

// Runs the utility kernels on real textures and judges them by the pixels read back. Inputs are
// generated on the host, uploaded, processed and downloaded. The result is then held against a
// second run, a host convolution, the shared blend functions or values known in advance.
// Tolerances carry meaning: zero or EXPECT_EQ marks results that must agree bit for bit, while
// small bounds leave room for device rounding. Grain also depends on the global random state, so
// it must be seeded before each run.
constexpr std::uint64_t kW = 37, kH = 23;  // not multiples of the line block

class UtilityKernelsDeviceTest : public testing::DeviceTest {
 protected:
  // Smooth-ish pixels in [0, 1] with some structure in every channel.
  static std::vector<float> picture(std::uint64_t w, std::uint64_t h) {
    std::vector<float> p(w * h * 4);
    for (std::uint64_t i = 0; i < p.size(); ++i) {
      // Four floats make a pixel, so i / 4 is the pixel index and i % 4 the channel. With w = 37,
      // float 150 is pixel 37, which is column 0 of row 1, channel 2.
      const double x = double((i / 4) % w), y = double((i / 4) / w), c = double(i % 4);
      // The values stay within 0.05 and 0.95. The channel number changes both the phase and the
      // vertical frequency, so a kernel that swaps channels or axes gives a visibly different
      // picture.
      p[i] = float(0.5 + 0.45 * std::sin(0.37 * x + 0.21 * y * (c + 1) + c));
    }
    return p;
  }
  Texture blank(std::uint64_t w, std::uint64_t h) const {
    return TextureHolder::Make(queue(), make_texture_desc_2d(w, h, kPixelFloatFull));
  }
  // Channels 0 and 1 are switched on, channel 2 has a slope but is switched off, and channel 3 has
  // neither, so one blur covers transformed and plain channels together. Forward maps v to
  // 2^(slope v - offset): 0.5 in channel 0 becomes 2^(0.5 x 6.35 - 1), about 4.52.
  static ChannelTransform log_transform() {
    ChannelTransform t;
    t.slope = {6.35f, 4.35f, 4.0f, 0.0f};
    t.offset = {1.0f, 1.0f, 1.0f, 0.0f};
    t.transform = {1, 1, 0, 0};
    t.direction = ChannelTransform::kForward;
    return t;
  }
  // A failed ASSERT leaves only this helper, so the calling test goes on to its next check. A
  // tolerance of 0 demands equal values, and a NaN on either side fails at any tolerance.
  static void expect_near(const std::vector<float>& a, const std::vector<float>& b, float tolerance) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], tolerance) << "float " << i;
  }
};

// Host reference: separable convolution with the table, the edge repeated.
std::vector<float> reference_blur(const std::vector<float>& in, int w, int h,
                                  const std::vector<float>& weights) {
  // The table has an odd length, 2 half + 1, with its centre at index half. Seven weights give
  // half = 3, and k runs from -3 to 3 over indices 0 to 6.
  const int half = int(weights.size()) / 2;
  std::vector<float> rows(in.size()), out(in.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        // The sum is kept in double and rounded once at the end, so the reference adds little
        // error of its own to the tolerance of the comparison.
        double s = 0;
        for (int k = -half; k <= half; ++k)
          s += weights[k + half] * in[(y * w + std::clamp(x + k, 0, w - 1)) * 4 + c];
        rows[(y * w + x) * 4 + c] = float(s);
      }
  // The vertical pass must read the finished horizontal result, not the input; the two
  // one-dimensional passes together equal the full two-dimensional convolution. Clamping the row
  // repeats the top and bottom lines.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        double s = 0;
        for (int k = -half; k <= half; ++k)
          s += weights[k + half] * rows[(std::clamp(y + k, 0, h - 1) * w + x) * 4 + c];
        out[(y * w + x) * 4 + c] = float(s);
      }
  return out;
}

// A filter that reads neighbours would pick up pixels it has already overwritten if it wrote
// straight into its source. Each case therefore runs once into a separate texture and once onto
// itself, and both results must match exactly.
TEST_F(UtilityKernelsDeviceTest, InPlaceEqualsOutOfPlace) {
  using Run = std::function<void(QueueHandle, const Texture&, const Texture&)>;
  struct Case {
    std::string name;
    Run run;
  };
  const Texture overlay = texture(kW, kH, ramp(kW, kH));
  // Some kernels take their textures in the constructor and some in process(), where the
  // constructor gets empty handles. The lambdas hide that difference behind one signature. The two
  // blend cases capture the overlay by reference, so it must outlive the list.
  const std::vector<Case> cases = {
      {"FastBlur", [](auto q, auto& s, auto& d) { FastBlur(q, s, d, 3.5f, 0).process(); }},
      {"FastBlur wide", [](auto q, auto& s, auto& d) { FastBlur(q, s, d, 2.0f, 1).process(); }},
      {"FastBlur huge", [](auto q, auto& s, auto& d) { FastBlur(q, s, d, 268.8f, 0).process(); }},
      {"GaussianBlur", [](auto q, auto& s, auto& d) {
         GaussianBlur(q, {}, {}, {2.5f, 1.3f, 0.0f, 0.7f}, log_transform(), 0, 1e-8f).process(s, d);
       }},
      {"GaussianBlur zero edge", [](auto q, auto& s, auto& d) {
         GaussianBlur(q, s, d, 2.0f, ChannelTransform{}, 1).process();
       }},
      {"OpticalResolution", [](auto q, auto& s, auto& d) {
         OpticalResolution(q, {0.9f, 0.9f, 0.9f}, ChannelTransform{}).process(s, d);
       }},
      {"Erode", [](auto q, auto& s, auto& d) { ErodeKernel(q, s, d, 1, 2).process(); }},
      {"Dilate", [](auto q, auto& s, auto& d) { DilateKernel(q, s, d, 2, 1).process(); }},
      {"SaturationAverage", [](auto q, auto& s, auto& d) { SaturationAverage(q, {}, {}, 3, 2).process(s, d); }},
      {"EdgesDetector", [](auto q, auto& s, auto& d) {
         EdgesDetector(q, {0.5f, 2.0f, 1.5f, 2.0f}).process(s, d);
       }},
      {"Resample smooth", [](auto q, auto& s, auto& d) { ResampleKernel(q, s, d, 2).process(); }},
      {"Blend bicubic over source", [&](auto q, auto& s, auto& d) {
         BlendKernel(q, s, d, overlay, nullptr, 0.6f, VNTR_BLEND_OVERLAY, 1).process();
       }},
      {"Blend bicubic onto overlay", [&](auto q, auto& s, auto& d) {
         // The texture under test is the overlay (and the destination).
         BlendKernel(q, overlay, d, s, nullptr, 0.6f, VNTR_BLEND_NORMAL, 1).process();
       }},
  };
  const std::vector<float> pixels = picture(kW, kH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both runs start from newly uploaded pixels, so no case sees what an earlier one left behind.
    const Texture source = texture(kW, kH, pixels);
    const Texture separate = blank(kW, kH);
    c.run(queue(), source, separate);
    const Texture in_place = texture(kW, kH, pixels);
    c.run(queue(), in_place, in_place);
    const std::vector<float> expected = read(separate);
    EXPECT_EQ(read(source), pixels);  // the out-of-place run left its source alone
    EXPECT_NE(expected, pixels);      // the case does change the picture
    expect_near(read(in_place), expected, 0.0f);
  }
}

// The reference uses the weights of the kernel under test, so this checks the convolution and its
// edge handling, not the table itself. Radius 30 is larger than the 23 rows of the picture, which
// makes the repeated edge count over much of it.
TEST_F(UtilityKernelsDeviceTest, FastBlurMatchesTheReferenceConvolution) {
  const std::vector<float> pixels = picture(kW, kH);
  for (const auto& [radius, mode] : {std::pair{2.5f, 0}, std::pair{4.0f, 1}, std::pair{30.0f, 0}}) {
    SCOPED_TRACE(::testing::Message() << radius << " mode " << mode);
    const Texture image = texture(kW, kH, pixels);
    FastBlur blur(queue(), image, image, radius, mode);
    blur.process();
    expect_near(read(image), reference_blur(pixels, kW, kH, blur.get_table().weights), 2e-5f);
  }
}

TEST_F(UtilityKernelsDeviceTest, ConstantsStayAndRadiusZeroCopies) {
  const std::vector<float> constant(kW * kH * 4, 0.375f);
  const Texture flat = texture(kW, kH, constant);
  // A constant survives any blur whose weights add up to 1 and whose edge is repeated. A border of
  // zeros would darken the rim, and at this radius the whole picture.
  FastBlur(queue(), flat, flat, 268.8f, 0).process();
  expect_near(read(flat), constant, 2e-6f);
  // The tolerance is ten times wider here because two channels go through the exponential and
  // back, which adds rounding. The input is the output of the fast blur above, already within 2e-6
  // of the constant.
  GaussianBlur(queue(), flat, flat, {3.0f, 5.0f, 1.0f, 0.0f}, log_transform(), 0, 1e-8f).process();
  expect_near(read(flat), constant, 2e-5f);

  const std::vector<float> pixels = picture(kW, kH);
  const Texture image = texture(kW, kH, pixels);
  // Radius 0 yields the weights 0, 1, 0, so even in place each pixel comes back bit for bit.
  FastBlur(queue(), image, image, 0.0f, 0).process();
  EXPECT_EQ(read(image), pixels);
  // A channel of radius 0 is copied exactly, untransformed.
  const Texture out = blank(kW, kH);
  GaussianBlur(queue(), image, out, {0.0f, 2.0f, 0.0f, 0.0f}, log_transform(), 0, 1e-8f).process();
  const std::vector<float> blurred = read(out);
  // Channel 1 is the only one with a radius, so it is left out of the exact comparison. Channel 0
  // has its transform switched on, and an exact match shows that it did not make the trip through
  // the exponential and back.
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    ASSERT_EQ(blurred[i], pixels[i]);
    ASSERT_EQ(blurred[i + 2], pixels[i + 2]);
    ASSERT_EQ(blurred[i + 3], pixels[i + 3]);
  }
}

TEST_F(UtilityKernelsDeviceTest, BlendOpacityZeroGivesTheSourceAndOneTheModesBlend) {
  const std::vector<float> base = picture(kW, kH);
  const std::vector<float> over = [] {
    // Swapping the sides keeps the number of floats, 37 x 23 x 4 = 3404, but changes the pattern.
    // Reversing then also turns the channel order round, so the overlay differs from the base in
    // alpha as well.
    std::vector<float> p = picture(kH, kW);
    std::reverse(p.begin(), p.end());
    return p;
  }();
  const Texture source = texture(kW, kH, base), overlay = texture(kW, kH, over);
  for (int mode = 0; mode < VNTR_BLEND_MODE_COUNT; ++mode) {
    SCOPED_TRACE(mode);
    const Texture out = blank(kW, kH);
    BlendKernel blend(queue(), source, out, overlay, nullptr, 0.0f, mode, 0);
    blend.process();
    EXPECT_EQ(read(out), base);
    // The same kernel object runs again into the same texture. The new opacity has to reach the
    // second launch without the kernel being built anew.
    blend.set_opacity(1.0f);
    blend.process();
    const std::vector<float> result = read(out);
    for (std::size_t i = 0; i < base.size(); i += 4) {
      const vntr_float4 b = vntr_blend(mode, vntr_make_float4(base[i], base[i + 1], base[i + 2], base[i + 3]),
                                       vntr_make_float4(over[i], over[i + 1], over[i + 2], over[i + 3]));
      ASSERT_NEAR(result[i], b.x, 1e-6f);
      ASSERT_NEAR(result[i + 1], b.y, 1e-6f);
      ASSERT_NEAR(result[i + 2], b.z, 1e-6f);
      // Alpha is the source's in every mode, exactly, although the overlay has a different one.
      ASSERT_EQ(result[i + 3], base[i + 3]);
      if (mode == VNTR_BLEND_NORMAL) {
        ASSERT_EQ(result[i], over[i]);
      }
    }
  }
}

TEST_F(UtilityKernelsDeviceTest, ErodeAndDilateShapeASinglePoint) {
  const std::uint64_t w = 9, h = 7;
  std::vector<float> dot(w * h * 4, 0.0f);
  // The point is at column 4, row 3, the centre of the 9 x 7 image. Its alpha stays 0, which lets
  // the check below tell whether dilation spreads alpha too.
  for (std::size_t c = 0; c < 3; ++c) dot[(3 * w + 4) * 4 + c] = 1.0f;
  const Texture image = texture(w, h, dot);
  DilateKernel(queue(), image, image, 1, 1).process();
  std::vector<float> grown = read(image);
  for (std::uint64_t y = 0; y < h; ++y)
    for (std::uint64_t x = 0; x < w; ++x) {
      const bool inside = x >= 3 && x <= 5 && y >= 2 && y <= 4;
      EXPECT_EQ(grown[(y * w + x) * 4], inside ? 1.0f : 0.0f) << x << "," << y;
      EXPECT_EQ(grown[(y * w + x) * 4 + 3], 0.0f);  // alpha is the centre's
    }
  // This works on the dilated image. Only the centre has nine lit pixels around it, so it alone
  // survives. Eroding the single point first would have cleared it.
  ErodeKernel(queue(), image, image, 1, 1).process();
  EXPECT_EQ(read(image), dot);  // a 3x3 square erodes back to its centre
}

TEST_F(UtilityKernelsDeviceTest, GrainIsReproducibleThroughTheSeedAndCentredOnAHalf) {
  const Texture source = texture(kW, kH, picture(kW, kH));
  const FilmGrainGenerator::Options options{1, 1.6f, 1.2f, 1, 0.5f, 1.0f, false};
  const auto grain = [&](std::uint32_t seed) {
    // Seeding comes before the generator runs because its timer is drawn from the global grain
    // stream. Without it a second grain(5) would continue the stream and give other grain.
    random::seed_all(seed);
    const Texture out = blank(64, 48);
    FilmGrainGenerator(queue(), options, source, out).process();
    return read(out);
  };
  const std::vector<float> a = grain(5);
  EXPECT_EQ(grain(5), a);
  EXPECT_NE(grain(6), a);
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) {
      ASSERT_EQ(a[i], 1.0f);
      continue;
    }
    ASSERT_GE(a[i], 0.0f);
    ASSERT_LE(a[i], 1.0f);
    sum += a[i];
  }
  // Alpha is left out of the sum, so the divisor is three quarters of the floats: 64 x 48 x 4 =
  // 12288 floats hold 9216 colour values.
  EXPECT_NEAR(sum / (a.size() * 3 / 4), 0.5, 0.05);
}

TEST_F(UtilityKernelsDeviceTest, EdgesOfAFlatImageAreZero) {
  const Texture flat = texture(kW, kH, std::vector<float>(kW * kH * 4, 0.6f));
  // The output is 18 x 11, half the source rounded down, so the detector also has to cope with a
  // destination of another size.
  const Texture out = blank(kW / 2, kH / 2);
  EdgesDetector(queue(), {1.0f, 2.0f, 3.0f, 4.0f}, flat, out).process();
  const std::vector<float> edges = read(out);
  // Alpha is written as 1 and not taken from the source, whose alpha is 0.6.
  for (std::size_t i = 0; i < edges.size(); ++i)
    ASSERT_NEAR(edges[i], i % 4 == 3 ? 1.0f : 0.0f, 1e-6f) << "float " << i;
}

}  // namespace
}  // namespace vantrell
