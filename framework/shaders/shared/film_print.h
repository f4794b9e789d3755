#pragma once

#include "blend_modes.h"
#include "color_math.h"
#include "portable.h"

// The print step (docs/effect-kernels.md, film_print): per channel the print exposure of a
// model, the print contrast against the print density and the colour density, baked into
// a 3D table; then the table applied to the image with an opacity.

#ifndef __OPENCL_VERSION__
using std::exp;
using std::exp2;
using std::fabs;
using std::log;
#endif

#define VNTR_PRINT_CONTRAST_MODEL 100
#define VNTR_PRINT_NORMAL_MODEL 200

// Whole stops -3 .. +3 of the exposure tables.
#define VNTR_PRINT_MIN_STOP -3
#define VNTR_PRINT_STOPS 7

// Exposure coefficients per model (0 contrast, 1 normal), per mode (0 full range: print
// film emulation off, 1 emulated print), per coefficient (0 gain in stops, 1 gamma), per
// whole stop -3 .. +3. Every row rises (gain) or falls (gamma) with the stop, and stop 0
// is the identity (gain 0, gamma 1).
VNTR_CONSTANT float vntr_print_exposure_table[2][2][2][VNTR_PRINT_STOPS] = {
    // contrast model: exposure also flattens (more light) or steepens (less light)
    {{{-2.25f, -1.5f, -0.75f, 0.0f, 0.75f, 1.5f, 2.25f},
      {1.29684f, 1.18921f, 1.09051f, 1.0f, 0.91700f, 0.84090f, 0.77111f}},
     {{-3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f},
      {1.68179f, 1.41421f, 1.18921f, 1.0f, 0.84090f, 0.70711f, 0.59460f}}},
    // normal model: a pure shift of the curve, steeper on the emulated print
    {{{-3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f},
      {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
     {{-3.75f, -2.5f, -1.25f, 0.0f, 1.25f, 2.5f, 3.75f},
      {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}}}};

// The proof print's exposure offset in stops per model, added with print film emulation.
VNTR_CONSTANT float vntr_print_proof_offset[2] = {-0.5f, -0.25f};

// The density range of a display image; an emulated print's contrast is its print density
// over it.
#define VNTR_PRINT_DENSITY_RANGE 3.0f
// Smallest print density the contrast solver takes.
#define VNTR_PRINT_MIN_DENSITY 0.1f
// Stops of contrast slope per unit of tonal contrast.
#define VNTR_PRINT_CONTRAST_STOPS 2.0f
// Smallest channel value whose logarithm the colour density reads (density 4).
#define VNTR_PRINT_DENSITY_FLOOR 1e-4f
// Opacity slope of the corrections when print film emulation is off.
#define VNTR_PRINT_OPACITY_SLOPE 500.0f

VNTR_DEVICE float vntr_print_clamp01(float v) { return fmin(fmax(v, 0.0f), 1.0f); }

// Any model other than the contrast model solves as the normal one.
VNTR_DEVICE vntr_int vntr_print_model_index(vntr_int model) {
  return model == VNTR_PRINT_CONTRAST_MODEL ? 0 : 1;
}

// (gain in stops, gamma) of the model at an exposure in stops: the table entries of the
// two whole stops around it (after the proof offset, clamped to -3 .. +3) blended by the
// fraction.
VNTR_DEVICE vntr_float2 vntr_print_exposure_coefficients(vntr_int model, vntr_bool emulation,
                                                         float exposure) {
  const vntr_int m = vntr_print_model_index(model);
  const vntr_int e = emulation ? 1 : 0;
  const float shifted = exposure + (emulation ? vntr_print_proof_offset[m] : 0.0f);
  const float position =
      fmin(fmax(shifted, (float)VNTR_PRINT_MIN_STOP), (float)(-VNTR_PRINT_MIN_STOP)) -
      (float)VNTR_PRINT_MIN_STOP;
  vntr_int i = (vntr_int)floor(position);
  if (i > VNTR_PRINT_STOPS - 2) i = VNTR_PRINT_STOPS - 2;
  const float f = position - (float)i;
  const float gain = vntr_print_exposure_table[m][e][0][i] +
                     (vntr_print_exposure_table[m][e][0][i + 1] - vntr_print_exposure_table[m][e][0][i]) * f;
  const float gamma = vntr_print_exposure_table[m][e][1][i] +
                      (vntr_print_exposure_table[m][e][1][i + 1] - vntr_print_exposure_table[m][e][1][i]) * f;
  return vntr_make_float2(gain, gamma);
}

// The exposed channel: t = x^gamma, then g t / (1 + (g - 1) t) with g = 2^gain, written as
// t / (t + (1 - t) / g) so that 0 and 1 stay exact. Rises with x and with g, falls with
// gamma. The powers here have bases in [0, 1] and positive exponents (gamma and the contrast
// slope), so they are vntr_curve_pow's (0 at a base of 0).
VNTR_DEVICE float vntr_print_expose(float x, vntr_float2 coefficients) {
  const float t = vntr_curve_pow(vntr_print_clamp01(x), coefficients.y);
  const float rest = (1.0f - t) * exp2(-coefficients.x);
  return t > 0.0f ? t / (t + rest) : 0.0f;
}

// The contrast slope at mid grey: 2^(2 contrast), times print density / 3 on an emulated
// print.
VNTR_DEVICE float vntr_print_contrast_slope(float contrast, vntr_bool emulation,
                                            float print_density) {
  const float base =
      emulation ? fmax(print_density, VNTR_PRINT_MIN_DENSITY) / VNTR_PRINT_DENSITY_RANGE : 1.0f;
  return base * exp2(VNTR_PRINT_CONTRAST_STOPS * contrast);
}

// y^k / (y^k + (1 - y)^k): keeps 0, 0.5 and 1, slope k at 0.5, the identity at k = 1.
VNTR_DEVICE float vntr_print_contrast(float y, float k) {
  const float v = vntr_print_clamp01(y);
  const float a = vntr_curve_pow(v, k);
  return a / (a + vntr_curve_pow(1.0f - v, k));
}

// Colour density d in -1 .. 1: each channel's log moves away from (d > 0) or towards the
// mean log of the three by d, ln y' = ln y + d (ln y - mean); the identity at d = 0, greys
// stay. Clamped to [0, 1].
VNTR_DEVICE vntr_float4 vntr_print_color_density(vntr_float4 c, float d) {
  const float lr = log(fmax(c.x, VNTR_PRINT_DENSITY_FLOOR));
  const float lg = log(fmax(c.y, VNTR_PRINT_DENSITY_FLOOR));
  const float lb = log(fmax(c.z, VNTR_PRINT_DENSITY_FLOOR));
  const float mean = (lr + lg + lb) / 3.0f;
  return vntr_make_float4(vntr_print_clamp01(c.x * exp(d * (lr - mean))),
                          vntr_print_clamp01(c.y * exp(d * (lg - mean))),
                          vntr_print_clamp01(c.z * exp(d * (lb - mean))), c.w);
}

// The table entry for colour `c`: exposure, contrast and colour density in that order.
VNTR_DEVICE vntr_float4 vntr_print_table_entry(vntr_float4 c, float exposure,
                                               vntr_bool emulation, float contrast,
                                               float print_density, float color_density,
                                               vntr_int model) {
  const vntr_float2 e = vntr_print_exposure_coefficients(model, emulation, exposure);
  const float k = vntr_print_contrast_slope(contrast, emulation, print_density);
  const vntr_float4 toned =
      vntr_make_float4(vntr_print_contrast(vntr_print_expose(c.x, e), k),
                       vntr_print_contrast(vntr_print_expose(c.y, e), k),
                       vntr_print_contrast(vntr_print_expose(c.z, e), k), c.w);
  return vntr_print_color_density(toned, color_density);
}

// The opacity of the table: 1 on an emulated print, else
// min(ln(1 + 500 (|exposure / 3| + |contrast| + |colour density|)), 1), 0 at all zero.
VNTR_DEVICE float vntr_print_opacity(vntr_bool emulation, float exposure, float contrast,
                                     float color_density) {
  if (emulation) return 1.0f;
  const float sum = fabs(exposure / 3.0f) + fabs(contrast) + fabs(color_density);
  return fmin(log(1.0f + VNTR_PRINT_OPACITY_SLOPE * sum), 1.0f);
}

// The source mixed with its table value by the opacity; the source's alpha.
VNTR_DEVICE vntr_float4 vntr_print_apply(vntr_float4 source, vntr_float4 table, float opacity) {
  return vntr_blend_opacity(VNTR_BLEND_NORMAL, source, table, opacity);
}
