// The film profile and normalize kernels on PoCL, with profile files made by the
// profile-file writer.

#include "kernels/film_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "framework/shaders/shared/film_profile.h"
#include "tests/kernels/film_profile_fixtures.h"
#include "tests/kernels/state_kernel_fixture.h"

namespace vantrell {
namespace {

using fixtures::Rgb;
using Pixels = std::vector<float>;

// Tables that are affine in the colour, so their trilinear lookup is exact on the host.
Rgb under_of(const Rgb& c) { return {0.05f + 0.5f * c[0], 0.1f + 0.4f * c[1], 0.02f + 0.6f * c[2]}; }
// Red and blue trade places in this table, so a mix-up of channels or of tables changes the
// result.
Rgb normal_of(const Rgb& c) { return {0.2f + 0.7f * c[2], 0.1f + 0.8f * c[1], 0.3f + 0.6f * c[0]}; }
Rgb over_of(const Rgb& c) { return {0.3f + 0.7f * c[0], 0.25f + 0.7f * c[1], 0.35f + 0.6f * c[2]}; }

// Colours outside [0, 1] read the edge of the table, so the clamp comes before the affine
// function. Without it the host would extrapolate where a table cannot.
vntr_float4 lookup(Rgb (*table)(const Rgb&), vntr_float4 c) {
  const auto clamp01 = [](float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); };
  const Rgb out = table({clamp01(c.x), clamp01(c.y), clamp01(c.z)});
  return {out[0], out[1], out[2], 1.0f};
}

// The host form of the kernel for one pixel.
vntr_float4 expected_pixel(vntr_float4 in, const FilmBaseProfileKernel::Args& a) {
  const float s = a.compression_strength, scale = a.compression_scale;
  const vntr_float4 input = vntr_film_profile_input(in, s, scale);
  // Blends the three table lookups at one colour by the exposure index; it is a lambda because it
  // is needed at three colours.
  const auto response = [&](vntr_float4 at) {
    return vntr_film_profile_response(lookup(under_of, at), lookup(normal_of, at),
                                      lookup(over_of, at), a.iso_index, a.mixing_opacity);
  };
  // Besides the pixel's own response, the finish step needs those at black and white. It also gets
  // the untouched pixel for the mix by opacity, and the same strength and scale as the input step.
  return vntr_film_profile_finish(in, input, response(input), response({0, 0, 0, 0}),
                                  response({1, 1, 1, 1}), a.opacity, s, scale, a.compensate_paper);
}

// Binds a film record to a whole State for the kernel run. gtest builds a new fixture for each
// test, so each test writes its profile files through its own files_.
class FilmProfileDeviceTest : public testing::StateKernelDeviceTest {
 protected:
  Pixels run_film(const states::FilmProfile& film, const Pixels& pixels) const {
    State state;
    state.film = film;
    return run<FilmProfileKernel>(state, pixels);
  }

  fixtures::FilmProfileFiles files_;
};

TEST_F(FilmProfileDeviceTest, ConstantTablesBlendByTheExposureIndex) {
  states::FilmProfile film = files_.record("constant", fixtures::FilmProfileFiles::constant_cubes());
  // Without compression the output is the blended table value itself, the same for each colour of
  // the ramp.
  film.compression_enabled = false;
  const Pixels pixels = testing::colour_ramp();
  struct Case {
    float iso, value;
  } cases[] = {{0.0f, 0.5f}, {0.5f, 0.6574f}, {-1.0f, 0.1541f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iso);
    film.iso_index = c.iso;
    const Pixels out = run_film(film, pixels);
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Every fourth float is alpha, which comes from the source and not from the tables.
      ASSERT_NEAR(out[i], i % 4 == 3 ? pixels[i] : c.value, 1e-3f) << i;
    }
  }
  film.opacity.value = 0.0f;
  // At opacity 0 the mix must return the source exactly, even with a valid profile loaded.
  EXPECT_EQ(run_film(film, pixels), pixels);
}

TEST_F(FilmProfileDeviceTest, WithoutAProfileTheSourceIsCopiedByteForByte) {
  Bytes wrong_key = files_.key();
  // A single flipped bit is enough: the file is there and complete, but its key does not match.
  wrong_key[0] ^= 1;
  const Pixels pixels = testing::colour_ramp();
  // Three ways to have no usable profile: none chosen, a reference without a record written for it
  // here, and a file made with another key.
  const states::FilmProfile cases[] = {
      states::FilmProfile{}, files_.reference("missing"),
      files_.record("wrong-key", fixtures::FilmProfileFiles::constant_cubes(), wrong_key)};
  for (const auto& film : cases) {
    SCOPED_TRACE(film.profile.id);
    Pixels out;
    // An unusable profile must fall back to the copy and not throw.
    ASSERT_NO_THROW(out = run_film(film, pixels));
    ASSERT_EQ(out.size(), pixels.size());
    EXPECT_EQ(std::memcmp(out.data(), pixels.data(), pixels.size() * sizeof(float)), 0);
  }
}

TEST_F(FilmProfileDeviceTest, DeviceEqualsHostMaths) {
  states::FilmProfile film = files_.record(
      "affine", {fixtures::cube_of(under_of), fixtures::cube_of(normal_of),
                 fixtures::cube_of(over_of)});
  const Pixels pixels = testing::colour_ramp();
  // The cases pair both switches with indices on both sides of zero, down to -1.5, so that the
  // under and over tables both take part.
  struct Case {
    float iso, opacity, impact;
    bool compression, paper;
  } cases[] = {{0.0f, 100.0f, 0.0f, true, false},  // compression at impact 0: the tables alone
               {0.7f, 60.0f, 100.0f, true, true},
               {-0.4f, 100.0f, 50.0f, false, true},
               {-1.5f, 30.0f, 25.0f, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iso);
    film.iso_index = c.iso;
    film.opacity.value = c.opacity;
    film.compression_impact.value = c.impact;
    film.compression_enabled = c.compression;
    film.compensate_paper = c.paper;
    // Taken before the lambda below, whose pixel parameter c hides the case c.
    const auto a = FilmBaseProfileKernel::args(film, nullptr);
    expect_near(
        run_film(film, pixels),
        testing::map_pixels(pixels, [&](vntr_float4 c) { return expected_pixel(c, a); }), 1e-4f);
  }
}

// The curves over colours from 1e-6 to 1e4 (with black, negatives and alpha 1) and strengths
// from the smallest to the largest, against the host maths: the device's own log1p and expm1
// stay within the tolerance, relative above 1. Opacity below 1 carries the input through.
TEST_F(FilmProfileDeviceTest, CurvesEqualHostMathsOverAWideRange) {
  states::FilmProfile film = files_.record(
      "affine", {fixtures::cube_of(under_of), fixtures::cube_of(normal_of), fixtures::cube_of(over_of)});
  constexpr std::uint64_t w = testing::kRampWidth, h = 3;
  Pixels pixels(w * h * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The exponent climbs evenly from -6 to just under 4, so each decade gets about the same
    // number of values; halfway along the value is 0.1.
    const float magnitude = std::pow(10.0f, -6.0f + 10.0f * float(i) / float(pixels.size()));
    // The order of the tests matters: index 11 is an alpha and stays 1, index 22 becomes -0.3 and
    // index 26 becomes 0.
    pixels[i] = i % 4 == 3 ? 1.0f : i % 13 == 0 ? 0.0f : i % 11 == 0 ? -0.3f : magnitude;
  }
  film.opacity.value = 40.0f;
  film.compensate_paper = false;
  for (float impact : {0.001f, 0.3f, 35.0f, 100.0f}) {
    SCOPED_TRACE(impact);
    film.compression_impact.value = impact;
    State state;
    state.film = film;
    const Pixels out = run<FilmProfileKernel>(state, pixels, w, h);
    const auto a = FilmBaseProfileKernel::args(film, nullptr);
    const Pixels expected = testing::map_pixels(pixels, [&](vntr_float4 c) { return expected_pixel(c, a); });
    for (std::size_t i = 0; i < out.size(); ++i) {
      // An expected 1000 may be off by 0.1, while values below 1 keep the absolute 1e-4. A purely
      // absolute limit would be too tight for floats near 1e4.
      ASSERT_NEAR(out[i], expected[i], 1e-4f * std::fmax(1.0f, std::fabs(expected[i]))) << i << " " << pixels[i];
    }
  }
}

// Over colours from 1e-6 to 1e4, both breaks of the curves, black and negatives, both directions
// equal the host maths (direction clear with the device's own power) within 2e-6, relative above
// 1; infinity and NaN stay as they are.
TEST_F(FilmProfileDeviceTest, NormalizeEqualsHostMathsOverAWideRange) {
  constexpr std::uint64_t w = testing::kRampWidth, h = 3;
  const float specials[] = {0.0f, -0.3f, 4.5f * VNTR_REC709_BETA, 4.5f * VNTR_SRGB_LINEAR_BREAK, INFINITY, NAN};
  Pixels pixels(w * h * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = i % 4 == 3 ? 0.5f : std::pow(10.0f, -6.0f + 10.0f * float(i) / float(pixels.size()));
  }
  for (std::size_t i = 0; i < std::size(specials); ++i) pixels[i * 29 % pixels.size()] = specials[i];
  for (bool direction : {false, true}) {
    SCOPED_TRACE(direction);
    const Texture source = texture(w, h, pixels);
    const Texture destination = blank(w, h);
    FilmNormalizeKernel(queue(), source, destination, direction, true).process();
    const Pixels out = read(destination);
    const Pixels expected =
        testing::map_pixels(pixels, [&](vntr_float4 c) { return vntr_film_profile_normalize(c, direction); });
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Non-finite results need their own check: NaN equals nothing, itself included, and the
      // difference of two infinities is NaN, which a tolerance cannot judge.
      if (!std::isfinite(expected[i])) {
        EXPECT_EQ(std::isnan(out[i]), std::isnan(expected[i])) << i << " " << pixels[i];
        if (!std::isnan(expected[i])) {
          EXPECT_EQ(out[i], expected[i]) << i;
        }
        continue;
      }
      ASSERT_NEAR(out[i], expected[i], 2e-6f * std::fmax(1.0f, std::fabs(expected[i]))) << i << " " << pixels[i];
    }
  }
}

// Both directions keep black and white; direction clear brightens a mid grey, set darkens it.
TEST_F(FilmProfileDeviceTest, NormalizeKeepsBlackAndWhiteAndMovesMidGreyEachWay) {
  // The ramp is clamped to [0, 1], then the first pixel is made black and the second white, with
  // their alphas kept, so the loop below can find both by index.
  const Pixels pixels = [] {
    Pixels p = testing::colour_ramp();
    for (float& v : p) v = std::fmin(std::fmax(v, 0.0f), 1.0f);
    p[0] = p[1] = p[2] = 0.0f;
    p[4] = p[5] = p[6] = 1.0f;
    return p;
  }();
  // Makes new textures for each call, so the two directions cannot see each other's output.
  const auto normalize = [&](const Pixels& in, bool direction) {
    const Texture source = texture(testing::kRampWidth, testing::kRampHeight, in);
    const Texture destination = blank(testing::kRampWidth, testing::kRampHeight);
    FilmNormalizeKernel(queue(), source, destination, direction, true).process();
    return read(destination);
  };
  for (bool direction : {false, true}) {
    SCOPED_TRACE(direction);
    const Pixels out = normalize(pixels, direction);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(out[c], 0.0f);
      // Black must stay exact, while white may lose a rounding step in the power function.
      EXPECT_NEAR(out[4 + c], 1.0f, 1e-6f);
    }
    expect_near(out, testing::map_pixels(pixels, [&](vntr_float4 c) {
                  return vntr_film_profile_normalize(c, direction);
                }),
                1e-4f);
  }
  const Pixels grey(testing::kRampWidth * testing::kRampHeight * 4, 0.5f);
  // Fixed bounds tell the directions apart without the shared header, whose mistakes the
  // comparison above would repeat on both sides.
  EXPECT_GT(normalize(grey, false)[0], 0.54f);
  EXPECT_LT(normalize(grey, true)[0], 0.46f);
}

}  // namespace
}  // namespace vantrell
