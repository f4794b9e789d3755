#pragma once

#include "blend_modes.h"
#include "color_math.h"
#include "log_exp.h"

// Highlight roll-off of "kernel_vantrell_film_compression", per pixel with c the source:
//   r = curve(c) / w per channel      curve(c) = c × c^(3.5 tone), w = white_point (1e-6 when
//                                     not above 0): the tone-raised copy at the white point
//   b = mix(r, Luminosity(c, r), preserve_saturation)
//   o = opacity(luma_601(c))          0 up to the threshold, then rising towards 1
//   out = (mix(c, b, o), alpha 1)
// The curve lies below c on (0, 1), so the highlights darken and roll off; the source is
// untouched wherever o is 0. The opacity is smoothstep(threshold, 1, luma) while it rises
// slowly enough, then rises no faster than keeps the result from falling as c rises (see
// vntr_film_compression_opacity). What depends on the settings alone is found once per frame
// (vntr_film_compression_frame); the pixel maths is written for float and, on the device,
// float4 (the channel of four pixels).

#ifndef __OPENCL_VERSION__
using std::exp;
using std::sqrt;
#endif

#define VNTR_FILM_COMPRESSION_TONE_SCALE 3.5f
#define VNTR_FILM_COMPRESSION_MIN_WHITE 0.000001f

// The settings' values for every pixel of a frame.
typedef struct VNTR_FilmCompressionFrame {
  float exponent;             // k = 3.5 tone
  float white;                // w
  float preserve_saturation;
  float threshold;
  float width;                // 1 − threshold (1 when not above 0: the opacity never uses it)
  float darkening;            // D, the rise limit's scale (1 when D is 0: `fall` is then 0)
  float join;                 // t where the opacity leaves the smoothstep (−1: never on it)
  float join_luma;            // luma − threshold at the join
  float fall;                 // 1 − opacity at the join
} VNTR_FilmCompressionFrame;

// The tone-raised copy of one channel: c × c^k; values up to 0 stay, and so does everything
// at k = 0. The power is log_exp.h's (the device's own in plain float arithmetic).
#define VNTR_FILM_COMPRESSION_CURVE(T)                                                  \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_film_compression_curve(T c, float k) {           \
    if (k == 0.0f) return c;                                                            \
    return c > 0.0f ? c * vntr_pow_positive(c, (T)(k)) : c;                             \
  }
VNTR_FILM_COMPRESSION_CURVE(float)

// The curve of a colour's three channels scaled by 1 / w, into r; on the device four pixels' red
// and green go as one float8, which halves the vector operations of their powers.
VNTR_DEVICE VNTR_OVERLOADABLE void vntr_film_compression_curves(const float rgb[3], float k, float w, float r[3]) {
  for (int i = 0; i < 3; ++i) r[i] = vntr_film_compression_curve(rgb[i], k) * (1.0f / w);
}
#ifdef __OPENCL_VERSION__
VNTR_FILM_COMPRESSION_CURVE(float4)
VNTR_FILM_COMPRESSION_CURVE(float8)

VNTR_DEVICE VNTR_OVERLOADABLE void vntr_film_compression_curves(const float4 rgb[3], float k, float w, float4 r[3]) {
  const float8 rg = vntr_film_compression_curve((float8)(rgb[0], rgb[1]), k) * (1.0f / w);
  r[0] = rg.lo;
  r[1] = rg.hi;
  r[2] = vntr_film_compression_curve(rgb[2], k) * (1.0f / w);
}
#endif

// The most a channel in [0, 1] loses to the rescaled copy: the top of c − curve(c) / w, where
// (1 + k) c^k = w (at c = 1 when it lies beyond); 0 when nothing darkens.
VNTR_DEVICE float vntr_film_compression_max_darkening(float k, float w) {
  const float top = k > 0.0f ? fmin(vntr_curve_pow(w / (1.0f + k), 1.0f / k), 1.0f) : 1.0f;
  return fmax(top - vntr_film_compression_curve(top, k) / w, 0.0f);
}

// The frame's values. With o blending a copy that lies at most D below c, the result's slope
// is at least (1 − o) − D o′, so it never falls while the rise of −ln(1 − o) stays at most
// 1 / D. The smoothstep over [threshold, 1] rises in that measure by 6t / (width (1 − t)(1 +
// 2t)), which grows with t; up to the t where it reaches the limit (`join`) the opacity is the
// smoothstep, beyond it 1 − o falls exponentially at the limit (the same rate at the join, so
// the curve stays smooth). With D = 0 it is the smoothstep throughout (1 beyond t = 1).
VNTR_DEVICE VNTR_FilmCompressionFrame vntr_film_compression_frame(float highlights_tone,
                                                                  float highlights_threshold,
                                                                  float white_point,
                                                                  float preserve_saturation) {
  VNTR_FilmCompressionFrame f;
  f.exponent = VNTR_FILM_COMPRESSION_TONE_SCALE * highlights_tone;
  f.white = white_point > 0.0f ? white_point : VNTR_FILM_COMPRESSION_MIN_WHITE;
  f.preserve_saturation = preserve_saturation;
  f.threshold = highlights_threshold;
  const float width = 1.0f - highlights_threshold;
  f.width = width > 0.0f ? width : 1.0f;
  const float d = vntr_film_compression_max_darkening(f.exponent, f.white);
  float join = 0.0f;
  if (width > 0.0f) {
    const float a = 6.0f * d - width;
    join = (sqrt(a * a + 8.0f * width * width) - a) / (4.0f * width);
  }
  f.darkening = d > 0.0f ? d : 1.0f;
  f.join = !(width > 0.0f) ? -1.0f : d > 0.0f ? join : 1.0f;
  f.join_luma = d > 0.0f ? join * fmax(width, 0.0f) : width;
  f.fall = d > 0.0f ? 1.0f - join * join * (3.0f - 2.0f * join) : 0.0f;
  return f;
}

// The opacity at x = luma − threshold (0 up to 0) and the roll-off of a pixel's (or four
// pixels') channels in place.
#define VNTR_FILM_COMPRESSION_FUNCTIONS(T)                                                       \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_film_compression_opacity(T x,                             \
                                                                const VNTR_FilmCompressionFrame f) { \
    const T t = x / f.width;                                                                     \
    const T rolled = 1.0f - f.fall * exp((f.join_luma - x) / f.darkening);                       \
    const T o = t <= f.join ? t * t * (3.0f - 2.0f * t) : rolled;                                \
    return x > 0.0f ? o : (T)(0.0f);                                                             \
  }                                                                                              \
                                                                                                 \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_film_compression_rgb(const VNTR_FilmCompressionFrame f, \
                                                               T rgb[3]) {                       \
    const T x = vntr_luma_601_rgb(rgb[0], rgb[1], rgb[2]) - f.threshold;                         \
    const T o = vntr_film_compression_opacity(x, f);                                             \
    T r[3];                                                                                      \
    vntr_film_compression_curves(rgb, f.exponent, f.white, r);                                   \
    const T shift = vntr_blend_luma_rgb(r[0], r[1], r[2]) - vntr_blend_luma_rgb(rgb[0], rgb[1], rgb[2]); \
    for (int i = 0; i < 3; ++i) {                                                                \
      const T b = r[i] + (rgb[i] + shift - r[i]) * f.preserve_saturation;                        \
      rgb[i] = x > 0.0f ? rgb[i] + (b - rgb[i]) * o : rgb[i];                                    \
    }                                                                                            \
  }
VNTR_FILM_COMPRESSION_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_FILM_COMPRESSION_FUNCTIONS(float4)
#endif

// One pixel with the frame's values; alpha 1.
VNTR_DEVICE vntr_float4 vntr_film_compression_pixel(vntr_float4 c, const VNTR_FilmCompressionFrame f) {
  float rgb[3] = {c.x, c.y, c.z};
  if (vntr_luma_601(c) > f.threshold) vntr_film_compression_rgb(f, rgb);
  return vntr_make_float4(rgb[0], rgb[1], rgb[2], 1.0f);
}

VNTR_DEVICE vntr_float4 vntr_film_compression(vntr_float4 c, float highlights_tone,
                                              float highlights_threshold, float white_point,
                                              float preserve_saturation) {
  return vntr_film_compression_pixel(
      c, vntr_film_compression_frame(highlights_tone, highlights_threshold, white_point, preserve_saturation));
}
