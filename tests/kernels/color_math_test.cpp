// The shared colour maths on the host: lumas, transfer curves, matrices, white balance, Lab.
#include "framework/shaders/shared/color_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantrell {
namespace {

// The alpha of 0.25 is neither 0 nor 1, so a function that clears it or sets it to opaque is
// caught by the comparison below.
vntr_float4 rgb(float r, float g, float b) { return vntr_make_float4(r, g, b, 0.25f); }

// The tolerance covers colour alone; alpha must match exactly. A tolerance of 0 demands exact
// colours as well.
void expect_rgb_near(vntr_float4 actual, vntr_float4 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_EQ(actual.w, expected.w);
}

TEST(ColorMathTest, LumasWeighTheirChannelsAndSumToOneOnWhite) {
  EXPECT_FLOAT_EQ(vntr_luma_601(rgb(1, 1, 1)), 1.0f);
  EXPECT_FLOAT_EQ(vntr_luma_709(rgb(1, 1, 1)), 1.0f);
  EXPECT_FLOAT_EQ(vntr_luma_601(rgb(1, 0, 0)), 0.299f);
  EXPECT_FLOAT_EQ(vntr_luma_601(rgb(0, 1, 0)), 0.587f);
  EXPECT_FLOAT_EQ(vntr_luma_601(rgb(0, 0, 1)), 0.114f);
  EXPECT_FLOAT_EQ(vntr_luma_709(rgb(1, 0, 0)), 0.2125f);
  EXPECT_FLOAT_EQ(vntr_luma_709(rgb(0, 1, 0)), 0.7154f);
  EXPECT_FLOAT_EQ(vntr_luma_709(rgb(0, 0, 1)), 0.0721f);
  // The grey takes its level from the first argument and only its alpha from the colour. The clamp
  // is tried below, inside and above the range in one call.
  expect_rgb_near(vntr_grey(0.4f, rgb(0, 0, 0)), rgb(0.4f, 0.4f, 0.4f), 0.0f);
  expect_rgb_near(vntr_clamp01_rgb(rgb(-0.5f, 0.5f, 1.5f)), rgb(0, 0.5f, 1), 0.0f);
}

// Holds a curve pair as function pointers, so that both standards go through the same checks.
struct Curve {
  const char* name;
  float (*encode)(float);
  float (*decode)(float);
  float encoded_half;  // encode(0.5)
};

const Curve kCurves[] = {
    {"rec709", vntr_rec709_encode, vntr_rec709_decode, 0.705436f},
    {"srgb", vntr_srgb_encode, vntr_srgb_decode, 0.735357f},
};

TEST(ColorMathTest, TransferCurvesFixEndsRoundTripAndRiseMonotonically) {
  for (const Curve& c : kCurves) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(c.encode(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.decode(0.0f), 0.0f);
    EXPECT_NEAR(c.encode(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(c.decode(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(c.encode(0.5f), c.encoded_half, 1e-5f);
    // Starting at -1, below every value in the range, lets the first step pass. Neighbours may be
    // equal, since rounding can give two close inputs the same result.
    float previous_encoded = -1.0f, previous_decoded = -1.0f;
    for (int i = 0; i <= 4000; ++i) {  // fine steps across both breaks
      const float v = i / 4000.0f;
      // The allowed error grows with the value, from 2e-6 at 0 to 4e-6 at 1, as float rounding
      // does.
      EXPECT_NEAR(c.decode(c.encode(v)), v, 2e-6f + 2e-6f * v) << v;
      const float encoded = c.encode(v), decoded = c.decode(v);
      EXPECT_GE(encoded, previous_encoded) << v;
      EXPECT_GE(decoded, previous_decoded) << v;
      previous_encoded = encoded;
      previous_decoded = decoded;
    }
    // Below zero the linear piece continues: finite and of the same sign.
    EXPECT_LT(c.encode(-0.1f), 0.0f);
    EXPECT_LT(c.decode(-0.1f), 0.0f);
  }
  const vntr_float4 c = rgb(0.25f, 0.5f, 0.75f);
  expect_rgb_near(vntr_rec709_decode_rgb(vntr_rec709_encode_rgb(c)), c, 1e-6f);
  expect_rgb_near(vntr_srgb_decode_rgb(vntr_srgb_encode_rgb(c)), c, 1e-6f);
  EXPECT_FLOAT_EQ(vntr_srgb_encode_rgb(c).y, vntr_srgb_encode(0.5f));
}

// The one-power re-encoding equals the composition it stands for, across both breaks and
// below 0 and above 1.
TEST(ColorMathTest, FoldedReencodingEqualsTheComposedCurves) {
  // The range is -0.1 to 1.3 in steps of 1/4000.
  for (int i = -400; i <= 5200; ++i) {
    const float v = i / 4000.0f;
    EXPECT_NEAR(vntr_rec709_to_srgb(v), vntr_srgb_encode(vntr_rec709_decode(v)), 1e-6f) << v;
  }
}

TEST(ColorMathTest, MatricesTakeWhiteToD65AndInvertEachOther) {
  expect_rgb_near(vntr_rgb_to_xyz(rgb(1, 1, 1)), rgb(VNTR_D65_X, 1.0f, VNTR_D65_Z), 1e-4f);
  const struct {
    vntr_mat3 forward, inverse;
  } pairs[] = {{vntr_rgb_to_xyz_matrix(), vntr_xyz_to_rgb_matrix()},
               {vntr_rgb_to_lms_matrix(), vntr_lms_to_rgb_matrix()}};
  for (const auto& p : pairs) {
    // The three primaries test the matrix product column by column, which by linearity settles it
    // for every colour; the mixed colour adds a case where all channels contribute.
    for (const vntr_float4 c : {rgb(1, 0, 0), rgb(0, 1, 0), rgb(0, 0, 1), rgb(0.2f, 0.7f, 0.4f)}) {
      expect_rgb_near(vntr_mat3_apply(p.inverse, vntr_mat3_apply(p.forward, c)), c, 1e-6f);
    }
  }
  // The LMS matrix is the Bradford response of the XYZ matrix: D65 white in both ways.
  const vntr_float4 d65 = vntr_xy_to_lms(vntr_make_float2(0.312727f, 0.329023f));
  expect_rgb_near(vntr_mat3_apply(vntr_rgb_to_lms_matrix(), rgb(1, 1, 1)),
                  vntr_make_float4(d65.x, d65.y, d65.z, 0.25f), 1e-5f);
}

TEST(ColorMathTest, WhitePointFollowsTemperatureSlopesAndTint) {
  // The slope of x depends on the sign of the temperature: 0.1 per unit below zero and 0.05 above.
  // So -0.8 gives 0.31271 + 0.08 = 0.39271, and 0.8 gives 0.31271 - 0.04 = 0.27271. Tint leaves x
  // alone and raises y by 0.05 per unit, so 0.5 adds 0.025.
  const struct {
    float temperature, tint, x;
  } cases[] = {{0, 0, 0.31271f}, {-0.8f, 0, 0.39271f}, {-1, 0, 0.41271f}, {0.8f, 0, 0.27271f},
               {1, 0, 0.26271f}, {0.4f, 0.5f, 0.29271f}};
  for (const auto& c : cases) {
    const vntr_float2 wp = vntr_wb_white_point(c.temperature, c.tint);
    EXPECT_NEAR(wp.x, c.x, 1e-6f) << c.temperature;
    EXPECT_NEAR(wp.y, vntr_daylight_y(c.x) + 0.05f * c.tint, 1e-6f) << c.temperature;
  }
  EXPECT_NEAR(vntr_daylight_y(0.31271f), 0.329114f, 1e-5f);
}

TEST(ColorMathTest, WhiteBalanceIsExactAtZeroAndMovesGreysByItsSigns) {
  // The gains must be exactly 1 at zero settings, whereas the full white balance below is allowed
  // a rounding error of 1e-5.
  const vntr_float4 gains = vntr_wb_gains(0.0f, 0.0f);
  EXPECT_EQ(gains.x, 1.0f);
  EXPECT_EQ(gains.y, 1.0f);
  EXPECT_EQ(gains.z, 1.0f);
  for (float v : {0.0f, 0.18f, 0.5f, 1.0f}) {
    expect_rgb_near(vntr_white_balance(rgb(v, v, v), 0.0f, 0.0f), rgb(v, v, v), 1e-5f);
  }
  expect_rgb_near(vntr_white_balance(rgb(0.9f, 0.1f, 0.4f), 0.0f, 0.0f), rgb(0.9f, 0.1f, 0.4f),
                  1e-5f);

  const vntr_float4 grey = rgb(0.5f, 0.5f, 0.5f);
  // A positive temperature lifts red over blue, although it lowers the x of the white point. A
  // positive tint pulls green below red and blue, and negative settings do the reverse.
  const vntr_float4 warm = vntr_white_balance(grey, 0.8f, 0.0f);
  const vntr_float4 cool = vntr_white_balance(grey, -0.8f, 0.0f);
  EXPECT_GT(warm.x, warm.z);
  EXPECT_LT(cool.x, cool.z);
  const vntr_float4 magenta = vntr_white_balance(grey, 0.0f, 0.8f);
  const vntr_float4 green = vntr_white_balance(grey, 0.0f, -0.8f);
  EXPECT_LT(magenta.y, magenta.x);
  EXPECT_LT(magenta.y, magenta.z);
  EXPECT_GT(green.y, green.x);
  EXPECT_GT(green.y, green.z);
  // Stronger settings move further.
  const vntr_float4 warmer = vntr_white_balance(grey, 0.4f, 0.0f);
  // The ratio of red to blue measures the cast independently of any change in overall brightness.
  EXPECT_GT(warm.x / warm.z, warmer.x / warmer.z);
}

TEST(ColorMathTest, LabOfReferenceColoursAndRoundTrip) {
  const struct {
    vntr_float4 rgb, lab;
  } cases[] = {
      {rgb(0, 0, 0), rgb(0, 0, 0)},
      {rgb(1, 1, 1), rgb(100, 0, 0)},
      {rgb(0.18f, 0.18f, 0.18f), rgb(49.496f, 0, 0)},
      {rgb(1, 0, 0), rgb(53.241f, 80.092f, 67.203f)},
      {rgb(0, 1, 0), rgb(87.735f, -86.183f, 83.179f)},
      {rgb(0, 0, 1), rgb(32.297f, 79.188f, -107.860f)},
  };
  // The Lab values sit in x, y and z as L, a and b, and the inputs are linear: 0.18 gives 116 *
  // 0.18^(1/3) - 16 = 49.496. The references are rounded, hence the wide 0.02, while the round
  // trip is held to 1e-5.
  for (const auto& c : cases) {
    expect_rgb_near(vntr_rgb_to_lab(c.rgb), c.lab, 0.02f);
    expect_rgb_near(vntr_lab_to_rgb(vntr_rgb_to_lab(c.rgb)), c.rgb, 1e-5f);
  }
  // The dark linear piece round-trips too.
  const vntr_float4 dark = rgb(0.001f, 0.002f, 0.0005f);
  // These channels keep X, Y and Z below about 0.0089, where Lab replaces the cube root by a
  // straight line, so the inverse has to take its linear branch as well.
  expect_rgb_near(vntr_lab_to_rgb(vntr_rgb_to_lab(dark)), dark, 1e-6f);
}

}  // namespace
}  // namespace vantrell
