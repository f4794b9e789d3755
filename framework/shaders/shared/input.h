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
// Contrast steepness below which the curve is the identity: the normalised sigmoid divides
// two differences that vanish with k.
#define VNTR_DEVELOPER_FLAT 1e-4f

VNTR_DEVICE float vntr_input_logistic(float x) { return 1.0f / (1.0f + exp(-x)); }

// The normalised contrast sigmoid through (0, 0) and (1, 1) at x in [0, 1].
VNTR_DEVICE float vntr_input_contrast(float x, float gain, float centre) {
  const float k = VNTR_DEVELOPER_STEEPNESS * fabs(gain);
  if (k < VNTR_DEVELOPER_FLAT) return x;
  const float s0 = vntr_input_logistic(-k * centre);
  const float s1 = vntr_input_logistic(k * (1.0f - centre));
  if (gain > 0.0f) return (vntr_input_logistic(k * (x - centre)) - s0) / (s1 - s0);
  const float s = s0 + fmin(fmax(x, 0.0f), 1.0f) * (s1 - s0);
  return centre + log(s / (1.0f - s)) / k;
}

// The normalised odd sigmoid through (−1, −1), (0, 0) and (1, 1), inverse for k < 0. The
// inverse atanh(|x| tanh a) / a is written with 1 − tanh a = 2 / (1 + e^2a), which keeps it
// exact near |x| = 1.
VNTR_DEVICE float vntr_input_chroma_curve(float x, float k) {
  if (k == 0.0f) return x;
  if (k > 0.0f) return tanh(k * x) / tanh(k);
  const float a = -k;
  const float m = fmin(fabs(x), 1.0f);
  const float u = 2.0f / (1.0f + exp(2.0f * a));
  const float y = 0.5f * log((1.0f + m - m * u) / (1.0f - m + m * u)) / a;
  return x < 0.0f ? -y : y;
}

VNTR_DEVICE vntr_float4 vntr_input_chroma_boost(vntr_float4 c, float color_boost) {
  const float k = VNTR_DEVELOPER_STEEPNESS * color_boost + VNTR_DEVELOPER_BOOST_OFFSET;
  const float y = vntr_luma_709(c);
  const float r = y + (1.0f - VNTR_LUMA709_R) *
                          vntr_input_chroma_curve((c.x - y) / (1.0f - VNTR_LUMA709_R), k);
  const float b = y + (1.0f - VNTR_LUMA709_B) *
                          vntr_input_chroma_curve((c.z - y) / (1.0f - VNTR_LUMA709_B), k);
  const float g = (y - VNTR_LUMA709_R * r - VNTR_LUMA709_B * b) / VNTR_LUMA709_G;
  return vntr_make_float4(r, g, b, c.w);
}

VNTR_DEVICE vntr_float4 vntr_input_develop(vntr_float4 c, float gain, float base_line_in,
                                           float gain_color, float color_boost) {
  const float centre = 0.5f - base_line_in;
  const vntr_float4 curved =
      vntr_make_float4(vntr_input_contrast(c.x, gain, centre), vntr_input_contrast(c.y, gain, centre),
                       vntr_input_contrast(c.z, gain, centre), c.w);
  const vntr_float4 luminosity = vntr_blend(VNTR_BLEND_LUMINOSITY, c, curved);
  const vntr_float4 mixed = vntr_make_float4(luminosity.x + (curved.x - luminosity.x) * gain_color,
                                             luminosity.y + (curved.y - luminosity.y) * gain_color,
                                             luminosity.z + (curved.z - luminosity.z) * gain_color,
                                             c.w);
  return vntr_input_chroma_boost(mixed, color_boost);
}

VNTR_DEVICE vntr_float4 vntr_source_boost(vntr_float4 c, float exposure, float gain,
                                          float base_line_in, float gain_color,
                                          float color_boost, vntr_bool developer_enabled) {
  const float scale = exp2(exposure);
  const vntr_float4 exposed =
      vntr_clamp01_rgb(vntr_make_float4(c.x * scale, c.y * scale, c.z * scale, c.w));
  if (!developer_enabled) return exposed;
  return vntr_clamp01_rgb(vntr_input_develop(exposed, gain, base_line_in, gain_color, color_boost));
}

VNTR_DEVICE vntr_float4 vntr_input_white_balance(vntr_float4 c, float temperature, float tint) {
  return vntr_clamp01_rgb(vntr_white_balance(c, temperature, tint));
}
