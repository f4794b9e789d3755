#pragma once

#include "blend_modes.h"
#include "color_math.h"

// Highlight roll-off of "kernel_vantrell_film_compression", per pixel:
//   s = clamp01(c / w)                       w = white_point, 1e-6 when not above 0
//   g = 1 − (1 − s)^p per channel            p = 1 + 3.5 highlights_tone: the negative
//                                            (1 − s) multiplied by itself raised to 3.5 tone
//   b = mix(g, Luminosity(s, g), preserve_saturation)
//   o = smoothstep(highlights_threshold, 1, luma_601(s))
//   out = (mix(s, b, o), alpha 1)
// g lies above s with slope p (1 − s)^(p − 1), for p > 1 falling to 0 at white: a shoulder
// that compresses the highlights towards white. Since g ≥ s and o rises with luma, the
// result is monotone along a grey ramp; at tone 0 and white point 1 it is the identity on
// [0, 1].

#ifndef __OPENCL_VERSION__
using std::pow;
#endif

#define VNTR_FILM_COMPRESSION_TONE_SCALE 3.5f
#define VNTR_FILM_COMPRESSION_MIN_WHITE 0.000001f

// smoothstep(edge0, edge1, x); a step at edge0 when edge1 <= edge0.
VNTR_DEVICE float vntr_film_compression_opacity(float edge0, float edge1, float x) {
  if (!(edge1 > edge0)) return x > edge0 ? 1.0f : 0.0f;
  const float t = fmin(fmax((x - edge0) / (edge1 - edge0), 0.0f), 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

VNTR_DEVICE float vntr_film_compression_shoulder(float s, float p) {
  return 1.0f - pow(1.0f - s, p);
}

VNTR_DEVICE vntr_float4 vntr_film_compression(vntr_float4 c, float highlights_tone,
                                              float highlights_threshold, float white_point,
                                              float preserve_saturation) {
  const float w = white_point > 0.0f ? white_point : VNTR_FILM_COMPRESSION_MIN_WHITE;
  const vntr_float4 s = vntr_clamp01_rgb(vntr_make_float4(c.x / w, c.y / w, c.z / w, 1.0f));
  const float p = 1.0f + VNTR_FILM_COMPRESSION_TONE_SCALE * highlights_tone;
  const vntr_float4 g = vntr_make_float4(vntr_film_compression_shoulder(s.x, p),
                                         vntr_film_compression_shoulder(s.y, p),
                                         vntr_film_compression_shoulder(s.z, p), 1.0f);
  const vntr_float4 l = vntr_blend(VNTR_BLEND_LUMINOSITY, s, g);
  const float o = vntr_film_compression_opacity(highlights_threshold, 1.0f, vntr_luma_601(s));
  const float ps = preserve_saturation;
  return vntr_make_float4(s.x + (g.x + (l.x - g.x) * ps - s.x) * o,
                          s.y + (g.y + (l.y - g.y) * ps - s.y) * o,
                          s.z + (g.z + (l.z - g.z) * ps - s.z) * o, 1.0f);
}
