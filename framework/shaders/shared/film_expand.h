#pragma once

#include "blend_modes.h"

// "kernel_film_expand", per pixel: each channel stretched from [black_point, white_point]
// onto [0, 1] and clamped, then blended over the source in `mode` at opacity `impact`
// (shared/blend_modes.h); alpha from the source.
//   e = clamp01((c − black_point) / max(white_point − black_point, 1e-6))
// The divisor's floor makes equal (or crossed) points a step at the black point: values at
// or below it give 0, values more than 1e-6 above give 1; never NaN.

#define VNTR_FILM_EXPAND_MIN_RANGE 0.000001f

VNTR_DEVICE float vntr_film_expand_channel(float c, float black_point, float white_point) {
  const float range = fmax(white_point - black_point, VNTR_FILM_EXPAND_MIN_RANGE);
  return fmin(fmax((c - black_point) / range, 0.0f), 1.0f);
}

VNTR_DEVICE vntr_float4 vntr_film_expand(vntr_float4 c, float black_point, float white_point,
                                         float impact, vntr_int mode) {
  const vntr_float4 e = vntr_make_float4(vntr_film_expand_channel(c.x, black_point, white_point),
                                         vntr_film_expand_channel(c.y, black_point, white_point),
                                         vntr_film_expand_channel(c.z, black_point, white_point),
                                         c.w);
  return vntr_blend_opacity(mode, c, e, impact);
}

#ifdef __OPENCL_VERSION__
// vntr_film_expand of four RGBA pixels (a float16); Luminosity and Color, which mix the
// channels, pixel by pixel.
VNTR_DEVICE float16 vntr_film_expand4(float16 c, float black_point, float white_point, float impact,
                                      vntr_int mode) {
  if (mode == VNTR_BLEND_LUMINOSITY || mode == VNTR_BLEND_COLOR) {
    return (float16)(vntr_film_expand(c.s0123, black_point, white_point, impact, mode),
                     vntr_film_expand(c.s4567, black_point, white_point, impact, mode),
                     vntr_film_expand(c.s89ab, black_point, white_point, impact, mode),
                     vntr_film_expand(c.scdef, black_point, white_point, impact, mode));
  }
  const float range = fmax(white_point - black_point, VNTR_FILM_EXPAND_MIN_RANGE);
  const float16 b = vntr_blend_channel(mode, c, fmin(fmax((c - black_point) / range, 0.0f), 1.0f));
  float16 out = c * (1.0f - impact) + b * impact;
  out.s37bf = c.s37bf;
  return out;
}
#endif
