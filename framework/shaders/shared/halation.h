#pragma once

#include "color_math.h"
#include "portable.h"
#include "smoothstep.h"

// Halation: the per-pixel maths of "kernel_halation_mask", "kernel_halation_contrast" and
// "kernel_halation_layer" (docs/effect-kernels.md, section halation).

#ifndef __OPENCL_VERSION__
using std::exp;
#endif

// The added light: red boosted, green at most this share of the boosted red, blue at most
// the green.
#define VNTR_HALATION_RED_BOOST 1.2f
#define VNTR_HALATION_GREEN_LIMIT 0.892f
// Strengths of the red, green and blue scattering curves (slope at 0, times 1 / amp).
#define VNTR_HALATION_SCATTER_R 1.0f
#define VNTR_HALATION_SCATTER_G 0.75f
#define VNTR_HALATION_SCATTER_B 0.5f
// The smallest scattering_amp the curves divide by.
#define VNTR_HALATION_MIN_AMP 1e-3f

// Per channel 1 - smoothstep(low, high, c) with both edges clamped to [0, 1]; alpha of c.
VNTR_DEVICE vntr_float4 vntr_halation_mask(vntr_float4 c, float low, float high) {
  const float lo = vntr_clamp01(low);
  const float hi = vntr_clamp01(high);
  return vntr_make_float4(1.0f - vntr_smoothstep(lo, hi, c.x), 1.0f - vntr_smoothstep(lo, hi, c.y),
                          1.0f - vntr_smoothstep(lo, hi, c.z), c.w);
}

// Per channel smoothstep(low, 1, c); alpha of c.
VNTR_DEVICE vntr_float4 vntr_halation_contrast(vntr_float4 c, float low) {
  return vntr_make_float4(vntr_smoothstep(low, 1.0f, c.x), vntr_smoothstep(low, 1.0f, c.y),
                          vntr_smoothstep(low, 1.0f, c.z), c.w);
}

VNTR_DEVICE float vntr_halation_shape(float x, float exponent) {
  return x > 0.0f ? vntr_curve_pow(x, exponent) : 0.0f;
}

// The light spread into a pixel beyond its own level: the brightest of source s,
// resampled r and spread w above s, red-weighted, raised to 1 / (1 + scattering).
VNTR_DEVICE vntr_float4 vntr_halation_light(vntr_float4 s, vntr_float4 r, vntr_float4 w,
                                            float scattering) {
  const float red = VNTR_HALATION_RED_BOOST * fmax(fmax(r.x, w.x) - s.x, 0.0f);
  const float green = fmin(fmax(fmax(r.y, w.y) - s.y, 0.0f), VNTR_HALATION_GREEN_LIMIT * red);
  const float blue = fmin(fmax(fmax(r.z, w.z) - s.z, 0.0f), green);
  const float e = 1.0f / (1.0f + fmax(scattering, 0.0f));
  return vntr_make_float4(vntr_halation_shape(red, e), vntr_halation_shape(green, e),
                          vntr_halation_shape(blue, e), 0.0f);
}

// A scattering curve: 1 - exp(-strength x / amp), rising from 0 with slope strength / amp
// and saturating at 1.
VNTR_DEVICE float vntr_halation_scatter(float x, float strength, float amp) {
  return 1.0f - exp(-strength * x / fmax(amp, VNTR_HALATION_MIN_AMP));
}

// The layer pass. s the source texel, r, w and m the resampled copy, the spread light and
// the highlight mask at the pixel's position, overscan the mask's value there (1 without a
// mask). The added light (light weighted by the mask's luma, through the scattering
// curves, times the overscan mask) is added; blue loses defringe x added red when
// defringe > 0 (never below min(blue, 0)); the result is mixed with s by impact. In mask
// mode the result is the difference to s clamped to [0, 1]. Alpha of s.
VNTR_DEVICE vntr_float4 vntr_halation_layer(vntr_float4 s, vntr_float4 r, vntr_float4 w,
                                            vntr_float4 m, vntr_float4 overscan,
                                            vntr_bool mask_mode, float impact, float scattering,
                                            float scattering_amp, float defringe) {
  const vntr_float4 light = vntr_halation_light(s, r, w, scattering);
  const float weight = vntr_clamp01(vntr_luma_709(m));
  const float add_r =
      vntr_halation_scatter(light.x * weight, VNTR_HALATION_SCATTER_R, scattering_amp) * overscan.x;
  const float add_g =
      vntr_halation_scatter(light.y * weight, VNTR_HALATION_SCATTER_G, scattering_amp) * overscan.y;
  const float add_b =
      vntr_halation_scatter(light.z * weight, VNTR_HALATION_SCATTER_B, scattering_amp) * overscan.z;
  float lit_b = s.z + add_b;
  if (defringe > 0.0f) lit_b -= fmin(defringe * add_r, fmax(lit_b, 0.0f));
  const vntr_float4 out = vntr_make_float4(s.x + add_r * impact, s.y + add_g * impact,
                                           s.z + (lit_b - s.z) * impact, s.w);
  if (!mask_mode) return out;
  return vntr_make_float4(vntr_clamp01(out.x - s.x), vntr_clamp01(out.y - s.y),
                          vntr_clamp01(out.z - s.z), s.w);
}
