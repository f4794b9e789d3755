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

// The values of a frame, found once from the settings (kernels/color_head.cpp); 176 bytes.
typedef struct {
  vntr_float4 filtration;  // what the filters add to each pixel (w 0)
  // Rows 3i to 3i + 2 (w 0): the white balance of zone i (shadows, midtones, highlights) at
  // its tone as temperature, no tint, minus the identity, on linear RGB.
  vntr_float4 tone_shift[9];
  float preserve_exposure;  // how far the lightness is moved back, 0 to 1
  float opacity;
  vntr_bool colour_blend;  // Color blending (the density kept), else Normal
  vntr_uint zones;         // bit i set when zone i has a tone
} VNTR_ColorHeadParameters;

// What the filters add: a third of the sum of their complementary colours, each scaled by
// its amount, times `compensation`. Positive yellow adds blue, magenta green, cyan red.
VNTR_DEVICE vntr_float4 vntr_color_head_filtration(float yellow, float magenta, float cyan, float compensation) {
  const float k = compensation / 3.0f;
  return vntr_make_float4(
      k * (yellow * VNTR_COLOR_HEAD_YELLOW_R + magenta * VNTR_COLOR_HEAD_MAGENTA_R + cyan * VNTR_COLOR_HEAD_CYAN_R),
      k * (yellow * VNTR_COLOR_HEAD_YELLOW_G + magenta * VNTR_COLOR_HEAD_MAGENTA_G + cyan * VNTR_COLOR_HEAD_CYAN_G),
      k * (yellow * VNTR_COLOR_HEAD_YELLOW_B + magenta * VNTR_COLOR_HEAD_MAGENTA_B + cyan * VNTR_COLOR_HEAD_CYAN_B),
      0.0f);
}

// Whether the lightness is moved back a second time, after the blend and the toning: not when
// the first move set it exactly (preserve_exposure 1) and neither Color blending nor a tone
// changed it since.
VNTR_DEVICE vntr_bool vntr_color_head_keeps_twice(VNTR_ColorHeadParameters p) {
  return p.preserve_exposure != 0.0f && (p.preserve_exposure != 1.0f || p.colour_blend || p.zones != 0u);
}

// The colour head on the linear RGB (r, g, b) of a type T: float on both sides and, on the
// device, float4 (one channel of four pixels, which PoCL computes in vector registers; every
// condition on a value selects per lane). Lab lightness is handled as the Lab f of Y
// (L = 116 f(Y) - 16, so moving L moves f(Y) alike, and a, b stay as they are when fx and fz
// move with fy).
#define VNTR_COLOR_HEAD_FUNCTIONS(T)                                                                             \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_color_head_gauss(T x, float centre, float sigma) {                        \
    const T d = (x - centre) / sigma;                                                                            \
    return exp(-0.5f * d * d);                                                                                   \
  }                                                                                                              \
                                                                                                                 \
  /* The Lab f of the luminance Y of (r, g, b). */                                                               \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_color_head_lightness(T r, T g, T b) {                                     \
    const vntr_mat3 m = vntr_rgb_to_xyz_matrix();                                                                \
    return vntr_lab_f(m.m[3] * r + m.m[4] * g + m.m[5] * b);                                                     \
  }                                                                                                              \
                                                                                                                 \
  /* (r, g, b) with its Lab lightness moved towards the one of Lab f `target` by `amount`. */                    \
  VNTR_INLINE VNTR_OVERLOADABLE void vntr_color_head_keep_lightness(T* r, T* g, T* b, T target, float amount) {  \
    T fx, fy, fz;                                                                                                \
    vntr_rgb_to_lab_f(*r, *g, *b, &fx, &fy, &fz);                                                                \
    const T shift = (target - fy) * amount;                                                                      \
    vntr_lab_f_to_rgb(fx + shift, fy + shift, fz + shift, r, g, b);                                              \
  }                                                                                                              \
                                                                                                                 \
  /* (r, g, b) blended over the source: Color keeps its colour at the source's luma (vntr_blend),                \
     Normal takes it as it is; then over the source at `opacity`. */                                             \
  VNTR_INLINE VNTR_OVERLOADABLE void vntr_color_head_blend(T* r, T* g, T* b, T sr, T sg, T sb, vntr_bool colour, \
                                                           float opacity) {                                      \
    if (colour) {                                                                                                \
      const T shift = VNTR_BLEND_LUMA_R * sr + VNTR_BLEND_LUMA_G * sg + VNTR_BLEND_LUMA_B * sb -                 \
                      (VNTR_BLEND_LUMA_R * *r + VNTR_BLEND_LUMA_G * *g + VNTR_BLEND_LUMA_B * *b);                \
      *r += shift;                                                                                               \
      *g += shift;                                                                                               \
      *b += shift;                                                                                               \
    }                                                                                                            \
    if (opacity == 1.0f) return;                                                                                 \
    const float keep = 1.0f - opacity;                                                                           \
    *r = sr * keep + *r * opacity;                                                                               \
    *g = sg * keep + *g * opacity;                                                                               \
    *b = sb * keep + *b * opacity;                                                                               \
  }                                                                                                              \
                                                                                                                 \
  /* (r, g, b) plus the shift of each toned zone weighted by the zone's Gaussian at its Rec.601 luma. */         \
  VNTR_INLINE VNTR_OVERLOADABLE void vntr_color_head_tone(T* r, T* g, T* b, VNTR_ColorHeadParameters p) {        \
    const T l = VNTR_LUMA601_R * *r + VNTR_LUMA601_G * *g + VNTR_LUMA601_B * *b;                                 \
    const float at[3] = {VNTR_COLOR_HEAD_TONE_SHADOWS_AT, VNTR_COLOR_HEAD_TONE_MIDTONES_AT,                      \
                         VNTR_COLOR_HEAD_TONE_HIGHLIGHTS_AT};                                                    \
    const float sigma[3] = {VNTR_COLOR_HEAD_TONE_SHADOWS_SIGMA, VNTR_COLOR_HEAD_TONE_MIDTONES_SIGMA,             \
                            VNTR_COLOR_HEAD_TONE_HIGHLIGHTS_SIGMA};                                              \
    const T cr = *r, cg = *g, cb = *b;                                                                           \
    for (int i = 0; i < 3; ++i) {                                                                                \
      if (!(p.zones & (1u << i))) continue;                                                                      \
      const T w = vntr_color_head_gauss(l, at[i], sigma[i]);                                                     \
      const vntr_float4* d = p.tone_shift + 3 * i;                                                               \
      *r += w * (d[0].x * cr + d[0].y * cg + d[0].z * cb);                                                       \
      *g += w * (d[1].x * cr + d[1].y * cg + d[1].z * cb);                                                       \
      *b += w * (d[2].x * cr + d[2].y * cg + d[2].z * cb);                                                       \
    }                                                                                                            \
  }                                                                                                              \
                                                                                                                 \
  /* The colour head of the source rgb, in place: filtration, lightness kept by `preserve_exposure`,             \
     blend with the source, toning, lightness kept again, the change limited by `mask`, and the                  \
     blend over the source at `opacity`. */                                                                      \
  VNTR_INLINE VNTR_OVERLOADABLE void vntr_color_head_rgb(T mask, VNTR_ColorHeadParameters p, T rgb[3]) {         \
    const T sr = rgb[0], sg = rgb[1], sb = rgb[2];                                                               \
    const T target = vntr_color_head_lightness(sr, sg, sb);                                                      \
    T cr = sr + p.filtration.x, cg = sg + p.filtration.y, cb = sb + p.filtration.z;                              \
    if (p.preserve_exposure != 0.0f) vntr_color_head_keep_lightness(&cr, &cg, &cb, target, p.preserve_exposure); \
    vntr_color_head_blend(&cr, &cg, &cb, sr, sg, sb, p.colour_blend, 1.0f);                                      \
    if (p.zones != 0u) vntr_color_head_tone(&cr, &cg, &cb, p);                                                   \
    if (vntr_color_head_keeps_twice(p)) {                                                                        \
      vntr_color_head_keep_lightness(&cr, &cg, &cb, target, p.preserve_exposure);                                \
    }                                                                                                            \
    cr = sr + (cr - sr) * mask;                                                                                  \
    cg = sg + (cg - sg) * mask;                                                                                  \
    cb = sb + (cb - sb) * mask;                                                                                  \
    vntr_color_head_blend(&cr, &cg, &cb, sr, sg, sb, p.colour_blend, p.opacity);                                 \
    rgb[0] = cr;                                                                                                 \
    rgb[1] = cg;                                                                                                 \
    rgb[2] = cb;                                                                                                 \
  }

VNTR_COLOR_HEAD_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_COLOR_HEAD_FUNCTIONS(float4)
#endif

// The colour head of one pixel s under `mask`; alpha from s.
VNTR_INLINE vntr_float4 vntr_color_head_pixel(vntr_float4 s, float mask, VNTR_ColorHeadParameters p) {
  VNTR_RGB_STEP_ON(s, vntr_color_head_rgb, mask, p);
  return s;
}

// The print saturation: the source blended at `saturation` over the mix of its Rec.601 grey
// and itself by `level` (level 0: the grey). Alpha kept. The _rgb form changes a colour's channels in place, for float and, on the
// device, float4 (one channel of four pixels).
#define VNTR_COLOR_HEAD_SATURATION_RGB_FUNCTION(T)                                                           \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_color_head_saturation_rgb(float level, float saturation, T rgb[3]) { \
    const T y = vntr_luma_601_rgb(rgb[0], rgb[1], rgb[2]);                                                   \
    const float keep = 1.0f - saturation;                                                                    \
    for (int i = 0; i < 3; ++i) rgb[i] = (y + (rgb[i] - y) * level) * keep + rgb[i] * saturation;           \
  }
VNTR_COLOR_HEAD_SATURATION_RGB_FUNCTION(float)
VNTR_ON_DEVICE(VNTR_COLOR_HEAD_SATURATION_RGB_FUNCTION(float4))

VNTR_DEVICE vntr_float4 vntr_color_head_saturation(vntr_float4 c, float level, float saturation) {
  VNTR_RGB_STEP_ON(c, vntr_color_head_saturation_rgb, level, saturation);
  return c;
}
