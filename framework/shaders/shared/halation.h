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

// The layer pass on the colour channels, for float and, on the device, float4 (one channel of
// four pixels): s the source, r, w and m the resampled copy, the spread light and the highlight
// mask at the pixel's position, overscan the mask's value there (1 without a mask); out may be s.
// The light spread into a pixel beyond its own level is the brightest of s, r and w above s,
// red-weighted, raised to 1 / (1 + scattering). The added light (that light weighted by the
// mask's luma, through the scattering curves 1 - exp(-strength x / amp), times the overscan
// mask) is added; blue loses defringe x added red when defringe > 0 (never below min(blue, 0));
// the result is mixed with s by impact. In mask mode the result is the difference to s clamped
// to [0, 1].
#define VNTR_HALATION_LAYER_FUNCTIONS(T)                                                               \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_halation_shape(T x, float exponent) {                           \
    return x > 0.0f ? vntr_curve_pow(x, exponent) : (T)(0.0f);                                         \
  }                                                                                                    \
                                                                                                       \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_halation_scatter(T x, float strength, float amp) {              \
    return 1.0f - exp(-strength * x / fmax(amp, VNTR_HALATION_MIN_AMP));                               \
  }                                                                                                    \
                                                                                                       \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_halation_layer_rgb(                                          \
      T out[3], const T s[3], const T r[3], const T w[3], const T m[3], const T overscan[3],            \
      vntr_bool mask_mode, float impact, float scattering, float scattering_amp, float defringe) {     \
    const T red = VNTR_HALATION_RED_BOOST * fmax(fmax(r[0], w[0]) - s[0], 0.0f);                       \
    const T green = fmin(fmax(fmax(r[1], w[1]) - s[1], 0.0f), VNTR_HALATION_GREEN_LIMIT * red);        \
    const T blue = fmin(fmax(fmax(r[2], w[2]) - s[2], 0.0f), green);                                   \
    const float e = 1.0f / (1.0f + fmax(scattering, 0.0f));                                            \
    const T weight = vntr_clamp01(VNTR_LUMA709_R * m[0] + VNTR_LUMA709_G * m[1] + VNTR_LUMA709_B * m[2]); \
    const T add_r =                                                                                    \
        vntr_halation_scatter(vntr_halation_shape(red, e) * weight, VNTR_HALATION_SCATTER_R, scattering_amp) * \
        overscan[0];                                                                                   \
    const T add_g =                                                                                    \
        vntr_halation_scatter(vntr_halation_shape(green, e) * weight, VNTR_HALATION_SCATTER_G, scattering_amp) * \
        overscan[1];                                                                                   \
    const T add_b =                                                                                    \
        vntr_halation_scatter(vntr_halation_shape(blue, e) * weight, VNTR_HALATION_SCATTER_B, scattering_amp) * \
        overscan[2];                                                                                   \
    T lit_b = s[2] + add_b;                                                                            \
    if (defringe > 0.0f) lit_b -= fmin(defringe * add_r, fmax(lit_b, 0.0f));                           \
    const T lit[3] = {s[0] + add_r * impact, s[1] + add_g * impact, s[2] + (lit_b - s[2]) * impact};   \
    for (int i = 0; i < 3; ++i) out[i] = mask_mode ? vntr_clamp01(lit[i] - s[i]) : lit[i];             \
  }
VNTR_HALATION_LAYER_FUNCTIONS(float)
VNTR_ON_DEVICE(VNTR_HALATION_LAYER_FUNCTIONS(float4))

// The layer pass on one pixel (vntr_halation_layer_rgb); alpha of s.
VNTR_DEVICE vntr_float4 vntr_halation_layer(vntr_float4 s, vntr_float4 r, vntr_float4 w,
                                            vntr_float4 m, vntr_float4 overscan,
                                            vntr_bool mask_mode, float impact, float scattering,
                                            float scattering_amp, float defringe) {
  const float sc[3] = {s.x, s.y, s.z}, rc[3] = {r.x, r.y, r.z}, wc[3] = {w.x, w.y, w.z},
              mc[3] = {m.x, m.y, m.z}, oc[3] = {overscan.x, overscan.y, overscan.z};
  float out[3];
  vntr_halation_layer_rgb(out, sc, rc, wc, mc, oc, mask_mode, impact, scattering, scattering_amp, defringe);
  return vntr_make_float4(out[0], out[1], out[2], s.w);
}
