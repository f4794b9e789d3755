#pragma once

#include "blend_modes.h"
#include "color_math.h"

// Highlight roll-off of "kernel_vantrell_film_compression", per pixel with c the source:
//   r = curve(c) / w per channel      curve(c) = c × c^(3.5 tone), w = white_point (1e-6 when
//                                     not above 0): the tone-raised copy at the white point
//   b = mix(r, Luminosity(c, r), preserve_saturation)
//   o = opacity(luma_601(c))          0 up to the threshold, then rising towards 1
//   out = (mix(c, b, o), alpha 1)
// The curve lies below c on (0, 1), so the highlights darken and roll off; the source is
// untouched wherever o is 0. The opacity is smoothstep(threshold, 1, luma) while it rises
// slowly enough, then rises no faster than keeps the result from falling as c rises (see
// vntr_film_compression_opacity).

#ifndef __OPENCL_VERSION__
using std::exp;
using std::sqrt;
#endif

#define VNTR_FILM_COMPRESSION_TONE_SCALE 3.5f
#define VNTR_FILM_COMPRESSION_MIN_WHITE 0.000001f

// The tone-raised copy of one channel: c × c^(3.5 tone); values up to 0 stay.
VNTR_DEVICE float vntr_film_compression_curve(float c, float highlights_tone) {
  return c > 0.0f ? c * vntr_curve_pow(c, VNTR_FILM_COMPRESSION_TONE_SCALE * highlights_tone) : c;
}

// The most a channel in [0, 1] loses to the rescaled copy: the top of c − curve(c) / w, where
// (1 + k) c^k = w for k = 3.5 tone (at c = 1 when it lies beyond); 0 when nothing darkens.
VNTR_DEVICE float vntr_film_compression_max_darkening(float highlights_tone, float w) {
  const float k = VNTR_FILM_COMPRESSION_TONE_SCALE * highlights_tone;
  const float top = k > 0.0f ? fmin(vntr_curve_pow(w / (1.0f + k), 1.0f / k), 1.0f) : 1.0f;
  return fmax(top - vntr_film_compression_curve(top, highlights_tone) / w, 0.0f);
}

// The opacity at luma `luma`. With o blending a copy that lies at most `darkening` below c,
// the result's slope is at least (1 − o) − darkening × o′, so it never falls while the rise
// of −ln(1 − o) stays at most 1 / darkening. The smoothstep over [threshold, 1] rises in that
// measure by 6t / (width (1 − t)(1 + 2t)), which grows with t; up to the t where it reaches
// the limit the opacity is the smoothstep, beyond it 1 − o falls exponentially at the limit
// (the same rate at the join, so the curve stays smooth).
VNTR_DEVICE float vntr_film_compression_opacity(float luma, float threshold, float darkening) {
  const float x = luma - threshold;
  if (!(x > 0.0f)) return 0.0f;
  const float width = 1.0f - threshold;
  const float t = width > 0.0f ? x / width : 1.0f;
  if (!(darkening > 0.0f)) return t < 1.0f ? t * t * (3.0f - 2.0f * t) : 1.0f;
  float join = 0.0f;  // t where the smoothstep's rise reaches the limit, in [0, 1]
  if (width > 0.0f) {
    const float a = 6.0f * darkening - width;
    join = (sqrt(a * a + 8.0f * width * width) - a) / (4.0f * width);
  }
  if (width > 0.0f && t <= join) return t * t * (3.0f - 2.0f * t);
  const float at_join = join * join * (3.0f - 2.0f * join);
  return 1.0f - (1.0f - at_join) * exp(-(x - join * fmax(width, 0.0f)) / darkening);
}

VNTR_DEVICE vntr_float4 vntr_film_compression(vntr_float4 c, float highlights_tone,
                                              float highlights_threshold, float white_point,
                                              float preserve_saturation) {
  const float w = white_point > 0.0f ? white_point : VNTR_FILM_COMPRESSION_MIN_WHITE;
  const vntr_float4 r = vntr_make_float4(vntr_film_compression_curve(c.x, highlights_tone) / w,
                                         vntr_film_compression_curve(c.y, highlights_tone) / w,
                                         vntr_film_compression_curve(c.z, highlights_tone) / w, 1.0f);
  const vntr_float4 l = vntr_blend(VNTR_BLEND_LUMINOSITY, c, r);
  const float o = vntr_film_compression_opacity(
      vntr_luma_601(c), highlights_threshold, vntr_film_compression_max_darkening(highlights_tone, w));
  const float ps = preserve_saturation;
  return vntr_make_float4(c.x + (r.x + (l.x - r.x) * ps - c.x) * o,
                          c.y + (r.y + (l.y - r.y) * ps - c.y) * o,
                          c.z + (r.z + (l.z - r.z) * ps - c.z) * o, 1.0f);
}
