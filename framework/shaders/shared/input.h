#pragma once

#include "blend_modes.h"
#include "color_math.h"

// Per-pixel maths of the input steps: "kernel_vantrell_source_boost" (exposure and the
// developer) and "kernel_white_balance". "kernel_vantrell_camera_profile" is a table lookup
// only.
//
// Source boost: c' = clamp01(c × 2^exposure), then, with the developer on,
// clamp01(develop(c')). develop:
//   1. the contrast curve per channel: the normalised sigmoid with steepness k = 5 |gain|
//      and centre 0.5 − base_line_in; its inverse for a negative gain; the identity while
//      k < VNTR_DEVELOPER_FLAT;
//   2. mix(luminosity-only result, full result, gain_color), the luminosity-only result
//      being the colour with the curve result's luma (Luminosity blending);
//   3. the chroma boost in Y Cb Cr (Rec.709 luma): the normalised odd sigmoid
//      tanh(k x) / tanh(k) on each chroma component scaled to [−1, 1], with steepness
//      k = 5 color_boost + 0.00001, its inverse for k < 0; Y stays.

#ifndef __OPENCL_VERSION__
using std::atanh;
using std::exp;
using std::exp2;
using std::fabs;
using std::log;
using std::tanh;
#endif

#define VNTR_DEVELOPER_STEEPNESS 5.0f
#define VNTR_DEVELOPER_BOOST_OFFSET 0.00001f
// Steepness below which a curve is the identity: the normalised sigmoid divides two
// differences that vanish with k, and both curves differ from x by a share of about k² / 3,
// below float precision.
#define VNTR_DEVELOPER_FLAT 1e-4f

// The settings' values for every pixel of a frame (vntr_source_boost_frame).
typedef struct VNTR_SourceBoostFrame {
  float scale;        // 2^exposure
  vntr_bool develop;  // the developer on
  float gain;         // the contrast: its sign chooses the curve or its inverse
  float steepness;    // k = 5 |gain|
  float centre;       // 0.5 − base_line_in
  float low;          // logistic(−k centre), the sigmoid at 0
  float span;         // logistic(k (1 − centre)) − low
  float gain_color;
  float boost;        // the chroma steepness, 5 color_boost + 0.00001
  float boost_norm;   // vntr_input_chroma_norm(boost)
} VNTR_SourceBoostFrame;

VNTR_DEVICE float vntr_input_logistic(float x) { return 1.0f / (1.0f + exp(-x)); }

// The chroma curve's normaliser for steepness k (see vntr_input_chroma_curve_at).
VNTR_DEVICE float vntr_input_chroma_norm(float k) {
  return k > 0.0f ? tanh(k) : 2.0f / (1.0f + exp(-2.0f * k));
}

VNTR_DEVICE VNTR_SourceBoostFrame vntr_source_boost_frame(float exposure, float gain, float base_line_in,
                                                          float gain_color, float color_boost,
                                                          vntr_bool developer_enabled) {
  VNTR_SourceBoostFrame f;
  f.scale = exp2(exposure);
  f.develop = developer_enabled;
  f.gain = gain;
  f.steepness = VNTR_DEVELOPER_STEEPNESS * fabs(gain);
  f.centre = 0.5f - base_line_in;
  f.low = vntr_input_logistic(-f.steepness * f.centre);
  f.span = vntr_input_logistic(f.steepness * (1.0f - f.centre)) - f.low;
  f.gain_color = gain_color;
  f.boost = VNTR_DEVELOPER_STEEPNESS * color_boost + VNTR_DEVELOPER_BOOST_OFFSET;
  f.boost_norm = vntr_input_chroma_norm(f.boost);
  return f;
}

// The curves for a type T: float and, on the device, float4 (one channel of four pixels).
//   contrast: the normalised sigmoid through (0, 0) and (1, 1) at x in [0, 1], its inverse
//     for a negative gain;
//   chroma curve: the normalised odd sigmoid through (−1, −1), (0, 0) and (1, 1), inverse for
//     k < 0; the inverse atanh(|x| tanh a) / a is written with 1 − tanh a = 2 / (1 + e^2a),
//     which keeps it exact near |x| = 1 (`norm` is tanh k or that fraction);
//   develop: the three steps on a colour's channels in place, each skipped where its settings
//     make it the identity.
#define VNTR_DEVELOPER_FUNCTIONS(T)                                                                   \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_input_clamp01(T x) { return fmin(fmax(x, 0.0f), 1.0f); }      \
                                                                                                      \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_input_contrast_at(T x, const VNTR_SourceBoostFrame f) {       \
    if (f.steepness < VNTR_DEVELOPER_FLAT) return x;                                                  \
    if (f.gain > 0.0f) return (1.0f / (1.0f + exp(-(f.steepness * (x - f.centre)))) - f.low) / f.span; \
    const T s = f.low + vntr_input_clamp01(x) * f.span;                                               \
    return f.centre + log(s / (1.0f - s)) / f.steepness;                                              \
  }                                                                                                   \
                                                                                                      \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_input_chroma_curve_at(T x, float k, float norm) {              \
    if (k > 0.0f) return tanh(k * x) / norm;                                                          \
    const float a = -k;                                                                               \
    const T m = fmin(fabs(x), 1.0f);                                                                  \
    const T y = 0.5f * log((1.0f + m - m * norm) / (1.0f - m + m * norm)) / a;                        \
    return x < 0.0f ? -y : y;                                                                         \
  }                                                                                                   \
                                                                                                      \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_input_develop_rgb(const VNTR_SourceBoostFrame f, T rgb[3]) { \
    if (!(f.steepness < VNTR_DEVELOPER_FLAT)) {                                                       \
      T curved[3];                                                                                    \
      for (int i = 0; i < 3; ++i) curved[i] = vntr_input_contrast_at(rgb[i], f);                      \
      const T shift = vntr_blend_luma_rgb(curved[0], curved[1], curved[2]) -                          \
                      vntr_blend_luma_rgb(rgb[0], rgb[1], rgb[2]);                                    \
      for (int i = 0; i < 3; ++i) {                                                                   \
        const T luminosity = rgb[i] + shift;                                                          \
        rgb[i] = luminosity + (curved[i] - luminosity) * f.gain_color;                                \
      }                                                                                               \
    }                                                                                                 \
    if (fabs(f.boost) < VNTR_DEVELOPER_FLAT) return;                                                  \
    const T y = VNTR_LUMA709_R * rgb[0] + VNTR_LUMA709_G * rgb[1] + VNTR_LUMA709_B * rgb[2];          \
    const T r = y + (1.0f - VNTR_LUMA709_R) *                                                         \
                        vntr_input_chroma_curve_at((rgb[0] - y) / (1.0f - VNTR_LUMA709_R), f.boost, f.boost_norm); \
    const T b = y + (1.0f - VNTR_LUMA709_B) *                                                         \
                        vntr_input_chroma_curve_at((rgb[2] - y) / (1.0f - VNTR_LUMA709_B), f.boost, f.boost_norm); \
    rgb[0] = r;                                                                                       \
    rgb[1] = (y - VNTR_LUMA709_R * r - VNTR_LUMA709_B * b) / VNTR_LUMA709_G;                          \
    rgb[2] = b;                                                                                       \
  }                                                                                                   \
                                                                                                      \
  /* Source boost on a colour's channels in place. */                                                 \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_source_boost_rgb(const VNTR_SourceBoostFrame f, T rgb[3]) { \
    for (int i = 0; i < 3; ++i) rgb[i] = vntr_input_clamp01(rgb[i] * f.scale);                        \
    if (!f.develop) return;                                                                           \
    vntr_input_develop_rgb(f, rgb);                                                                   \
    for (int i = 0; i < 3; ++i) rgb[i] = vntr_input_clamp01(rgb[i]);                                 \
  }
VNTR_DEVELOPER_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_DEVELOPER_FUNCTIONS(float4)
#endif

// One pixel with the frame's values; alpha kept.
VNTR_DEVICE vntr_float4 vntr_source_boost_pixel(vntr_float4 c, const VNTR_SourceBoostFrame f) {
  VNTR_RGB_STEP_ON(c, vntr_source_boost_rgb, f);
  return c;
}

VNTR_DEVICE vntr_float4 vntr_source_boost(vntr_float4 c, float exposure, float gain,
                                          float base_line_in, float gain_color,
                                          float color_boost, vntr_bool developer_enabled) {
  return vntr_source_boost_pixel(
      c, vntr_source_boost_frame(exposure, gain, base_line_in, gain_color, color_boost, developer_enabled));
}

// The input white balance with the gains of vntr_wb_gains on a colour's channels in place,
// clamped to [0, 1].
#define VNTR_INPUT_WHITE_BALANCE_RGB_FUNCTION(T)                                                  \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_input_white_balance_rgb(vntr_float4 gains, T rgb[3]) { \
    vntr_white_balance_rgb(gains, rgb);                                                          \
    for (int i = 0; i < 3; ++i) rgb[i] = vntr_input_clamp01(rgb[i]);                            \
  }
VNTR_INPUT_WHITE_BALANCE_RGB_FUNCTION(float)
VNTR_ON_DEVICE(VNTR_INPUT_WHITE_BALANCE_RGB_FUNCTION(float4))

VNTR_DEVICE vntr_float4 vntr_input_white_balance(vntr_float4 c, float temperature, float tint) {
  VNTR_RGB_STEP_ON(c, vntr_input_white_balance_rgb, vntr_wb_gains(temperature, tint));
  return c;
}
