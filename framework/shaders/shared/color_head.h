#pragma once

#include "blend_modes.h"
#include "color_math.h"
#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::exp;
#endif

// Per-pixel maths of the colour head (enlarger filtration and split toning) and of the print
// saturation.

// The complementary colour 1 - colour / 255 of each filter: cyan 29/203/234, magenta
// 227/24/227, yellow 249/227/28.
#define VNTR_COLOR_HEAD_CYAN_R (1.0f - 29.0f / 255.0f)
#define VNTR_COLOR_HEAD_CYAN_G (1.0f - 203.0f / 255.0f)
#define VNTR_COLOR_HEAD_CYAN_B (1.0f - 234.0f / 255.0f)
#define VNTR_COLOR_HEAD_MAGENTA_R (1.0f - 227.0f / 255.0f)
#define VNTR_COLOR_HEAD_MAGENTA_G (1.0f - 24.0f / 255.0f)
#define VNTR_COLOR_HEAD_MAGENTA_B (1.0f - 227.0f / 255.0f)
#define VNTR_COLOR_HEAD_YELLOW_R (1.0f - 249.0f / 255.0f)
#define VNTR_COLOR_HEAD_YELLOW_G (1.0f - 227.0f / 255.0f)
#define VNTR_COLOR_HEAD_YELLOW_B (1.0f - 28.0f / 255.0f)

// The tone zones: Gaussians (centre, standard deviation) over the Rec.601 luma.
#define VNTR_COLOR_HEAD_TONE_SHADOWS_AT -0.05f
#define VNTR_COLOR_HEAD_TONE_SHADOWS_SIGMA 0.3f
#define VNTR_COLOR_HEAD_TONE_MIDTONES_AT 0.5f
#define VNTR_COLOR_HEAD_TONE_MIDTONES_SIGMA 0.2f
#define VNTR_COLOR_HEAD_TONE_HIGHLIGHTS_AT 1.0f
#define VNTR_COLOR_HEAD_TONE_HIGHLIGHTS_SIGMA 0.2f

// What the filters add: a third of the sum of their complementary colours, each scaled by
// its amount, times `compensation`. Positive yellow adds blue, magenta green, cyan red.
VNTR_DEVICE vntr_float4 vntr_color_head_filtration(float yellow, float magenta, float cyan,
                                                   float compensation) {
  const float k = compensation / 3.0f;
  return vntr_make_float4(k * (yellow * VNTR_COLOR_HEAD_YELLOW_R +
                               magenta * VNTR_COLOR_HEAD_MAGENTA_R + cyan * VNTR_COLOR_HEAD_CYAN_R),
                          k * (yellow * VNTR_COLOR_HEAD_YELLOW_G +
                               magenta * VNTR_COLOR_HEAD_MAGENTA_G + cyan * VNTR_COLOR_HEAD_CYAN_G),
                          k * (yellow * VNTR_COLOR_HEAD_YELLOW_B +
                               magenta * VNTR_COLOR_HEAD_MAGENTA_B + cyan * VNTR_COLOR_HEAD_CYAN_B),
                          0.0f);
}

// c with its Lab lightness moved towards `lightness` by `amount` (0 leaves c as it is).
VNTR_DEVICE vntr_float4 vntr_color_head_keep_lightness(vntr_float4 c, float lightness,
                                                       float amount) {
  if (amount == 0.0f) return c;
  vntr_float4 lab = vntr_rgb_to_lab(c);
  lab.x += (lightness - lab.x) * amount;
  vntr_float4 out = vntr_lab_to_rgb(lab);
  out.w = c.w;
  return out;
}

VNTR_DEVICE float vntr_color_head_gauss(float x, float centre, float sigma) {
  const float d = (x - centre) / sigma;
  return exp(-0.5f * d * d);
}

// c plus the white-balance shift of each zone (the tone as the temperature, no tint)
// weighted by the zone's Gaussian at c's Rec.601 luma.
VNTR_DEVICE vntr_float4 vntr_color_head_tone(vntr_float4 c, float shadows, float midtones,
                                             float highlights) {
  const float l = vntr_luma_601(c);
  const float tones[3] = {shadows, midtones, highlights};
  const float weights[3] = {
      vntr_color_head_gauss(l, VNTR_COLOR_HEAD_TONE_SHADOWS_AT, VNTR_COLOR_HEAD_TONE_SHADOWS_SIGMA),
      vntr_color_head_gauss(l, VNTR_COLOR_HEAD_TONE_MIDTONES_AT,
                            VNTR_COLOR_HEAD_TONE_MIDTONES_SIGMA),
      vntr_color_head_gauss(l, VNTR_COLOR_HEAD_TONE_HIGHLIGHTS_AT,
                            VNTR_COLOR_HEAD_TONE_HIGHLIGHTS_SIGMA)};
  vntr_float4 out = c;
  for (int i = 0; i < 3; ++i) {
    if (tones[i] == 0.0f) continue;
    const vntr_float4 shifted = vntr_white_balance(c, tones[i], 0.0f);
    out.x += weights[i] * (shifted.x - c.x);
    out.y += weights[i] * (shifted.y - c.y);
    out.z += weights[i] * (shifted.z - c.z);
  }
  return out;
}

// The colour head of one pixel s: filtration, lightness kept by `preserve_exposure`, blend
// with s in `mode`, toning, lightness kept again, the change limited by `mask`, and the
// blend over s in `mode` at `opacity`. Alpha from s.
VNTR_DEVICE vntr_float4 vntr_color_head_pixel(vntr_float4 s, float mask, float yellow,
                                              float magenta, float cyan, float compensation,
                                              float preserve_exposure, float shadows_tone,
                                              float midtones_tone, float highlights_tone,
                                              float opacity, vntr_int mode) {
  const float lightness = vntr_rgb_to_lab(s).x;
  const vntr_float4 f = vntr_color_head_filtration(yellow, magenta, cyan, compensation);
  vntr_float4 c = vntr_make_float4(s.x + f.x, s.y + f.y, s.z + f.z, s.w);
  c = vntr_color_head_keep_lightness(c, lightness, preserve_exposure);
  c = vntr_blend_opacity(mode, s, c, 1.0f);
  c = vntr_color_head_tone(c, shadows_tone, midtones_tone, highlights_tone);
  c = vntr_color_head_keep_lightness(c, lightness, preserve_exposure);
  c = vntr_make_float4(s.x + (c.x - s.x) * mask, s.y + (c.y - s.y) * mask, s.z + (c.z - s.z) * mask,
                       s.w);
  return vntr_blend_opacity(mode, s, c, opacity);
}

// The print saturation: the source blended at `saturation` over the mix of its Rec.601 grey
// and itself by `level` (level 0: the grey). Alpha kept.
VNTR_DEVICE vntr_float4 vntr_color_head_saturation(vntr_float4 c, float level, float saturation) {
  const float y = vntr_luma_601(c);
  const vntr_float4 target =
      vntr_make_float4(y + (c.x - y) * level, y + (c.y - y) * level, y + (c.z - y) * level, c.w);
  return vntr_blend_opacity(VNTR_BLEND_NORMAL, target, c, saturation);
}
