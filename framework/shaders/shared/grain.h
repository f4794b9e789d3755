#pragma once

#include "blend_modes.h"
#include "color_math.h"
#include "grain_noise.h"
#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::exp;
#endif

// Per-pixel maths of the film grain resampler and the scan grain: the grain, a colour
// around 0.5 per channel, is overlaid on the image with an opacity that follows the
// image's Rec.601 luma through three zones.

// Standard deviation of the zone Gaussians, and their centres.
#define VNTR_GRAIN_ZONE_SIGMA 0.2f
#define VNTR_GRAIN_SHADOWS_AT 0.0f
#define VNTR_GRAIN_MIDTONES_AT 0.5f
#define VNTR_GRAIN_HIGHLIGHTS_AT 1.0f
// The resampler's normal blend of the overlaid image over the image.
#define VNTR_GRAIN_RESAMPLER_ALPHA 0.5f
// How far the scan grain's timer moves across the range of the pixel's mean colour.
#define VNTR_SCAN_GRAIN_TIMER_SPAN 0.05f

// The zone weights for a type T: float and, on the device, float4 (the lumas of four
// pixels; conditions select per lane).
#define VNTR_GRAIN_ZONE_FUNCTIONS(T)                                                            \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_grain_gauss(T x, float centre) {                         \
    const T d = (x - centre) / VNTR_GRAIN_ZONE_SIGMA;                                           \
    return exp(-0.5f * d * d);                                                                  \
  }                                                                                             \
                                                                                                \
  /* The zone weight at a luma: shadows, midtones and highlights (the zone-curve values of */   \
  /* their settings) under their Gaussians, summed and clamped to [0, 1].                  */   \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_grain_zone_weight(T luma, float shadows, float midtones, \
                                                         float highlights) {                    \
    const T w = shadows * vntr_grain_gauss(luma, VNTR_GRAIN_SHADOWS_AT) +                       \
                midtones * vntr_grain_gauss(luma, VNTR_GRAIN_MIDTONES_AT) +                     \
                highlights * vntr_grain_gauss(luma, VNTR_GRAIN_HIGHLIGHTS_AT);                  \
    return w < 0.0f ? (T)(0.0f) : (w > 1.0f ? (T)(1.0f) : w);                                   \
  }

VNTR_GRAIN_ZONE_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_GRAIN_ZONE_FUNCTIONS(float4)
#endif

// The grain overlaid on `base` at opacity strength x zone weight of the base's luma. Grain
// 0.5 leaves the base unchanged. Alpha from the base.
VNTR_DEVICE vntr_float4 vntr_grain_overlay(vntr_float4 base, vntr_float4 grain, float strength,
                                           float shadows, float midtones, float highlights) {
  const float w = vntr_grain_zone_weight(vntr_luma_601(base), shadows, midtones, highlights);
  return vntr_blend_opacity(VNTR_BLEND_OVERLAY, base, grain, strength * w);
}

// The resampler's grain colour: 0.5 plus the deviation of the averaged grain times the mask.
VNTR_DEVICE vntr_float4 vntr_grain_masked(vntr_float4 grain, float mask) {
  return vntr_make_float4(0.5f + (grain.x - 0.5f) * mask, 0.5f + (grain.y - 0.5f) * mask,
                          0.5f + (grain.z - 0.5f) * mask, grain.w);
}

// The resampler's coordinate in the grain texture (texel units) of destination pixel i along
// an axis of `size` pixels and `grain_size` texels: the pixel centre carried to the grain
// texture's size and divided by the scale. For a type T: float and, on the device, float4 (four
// pixels' coordinates).
#define VNTR_GRAIN_COORDINATE_FUNCTIONS(T)                                                      \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_grain_coordinate(T i, vntr_int size, vntr_int grain_size, \
                                                        float scale) {                          \
    const float inv = scale > 0.0f ? 1.0f / scale : 1.0f;                                       \
    return (i + 0.5f) * (float)grain_size / (float)size * inv;                                  \
  }

VNTR_GRAIN_COORDINATE_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_GRAIN_COORDINATE_FUNCTIONS(float4)
#endif

// The resampler's position in the grain texture (texel units) of destination pixel (x, y).
VNTR_DEVICE vntr_float2 vntr_grain_position(vntr_int x, vntr_int y, vntr_int width, vntr_int height,
                                            vntr_int grain_width, vntr_int grain_height,
                                            float scale) {
  return vntr_make_float2(vntr_grain_coordinate((float)x, width, grain_width, scale),
                          vntr_grain_coordinate((float)y, height, grain_height, scale));
}

// The resampler's result: the overlay at amount and the normal blend at 0.5 in one, since
// a normal blend at a of an overlay at o is the overlay at a x o.
VNTR_DEVICE vntr_float4 vntr_grain_resampled(vntr_float4 base, vntr_float4 grain, float mask,
                                             float amount, float shadows, float midtones,
                                             float highlights) {
  return vntr_grain_overlay(base, vntr_grain_masked(grain, mask),
                            VNTR_GRAIN_RESAMPLER_ALPHA * amount, shadows, midtones, highlights);
}

#ifdef __OPENCL_VERSION__
// vntr_grain_resampled for four pixels as float16 lanes, one mask value each.
VNTR_DEVICE float16 vntr_grain_resampled4(float16 base, float16 grain, float4 mask, float amount,
                                          float shadows, float midtones, float highlights) {
  const float4 luma = VNTR_LUMA601_R * base.s048c + VNTR_LUMA601_G * base.s159d +
                      VNTR_LUMA601_B * base.s26ae;
  const float4 opacity = VNTR_GRAIN_RESAMPLER_ALPHA * amount *
                         vntr_grain_zone_weight(luma, shadows, midtones, highlights);
  const float16 m = (float16)(mask.xxxx, mask.yyyy, mask.zzzz, mask.wwww);
  const float16 o = (float16)(opacity.xxxx, opacity.yyyy, opacity.zzzz, opacity.wwww);
  const float16 over = vntr_blend_overlay(base, 0.5f + (grain - 0.5f) * m);
  const float16 out = base * (1.0f - o) + over * o;
  return select(out, base, (int16)(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1));
}
#endif

// The scan grain's per-pixel timer: the launch's timer moved by the pixel's mean colour, so
// areas of different tone draw different grain from the same noise.
VNTR_DEVICE float vntr_scan_grain_timer(float timer, vntr_float4 c) {
  return timer + VNTR_SCAN_GRAIN_TIMER_SPAN * (c.x + c.y + c.z) / 3.0f;
}

// The scan grain of pixel (x, y): clustered noise at the frame's scale (shared/grain_noise.h)
// overlaid by zones; alpha 1.
VNTR_DEVICE vntr_float4 vntr_scan_grain_pixel(vntr_float4 c, vntr_int x, vntr_int y, float scale,
                                              float amount, float shadows, float midtones,
                                              float highlights, float cluster_size,
                                              vntr_int colored, float color, float rotation,
                                              float timer) {
  const vntr_float4 n =
      vntr_grain_rgb((float)x, (float)y, scale, rotation, 1, cluster_size,
                     vntr_scan_grain_timer(timer, c), vntr_luma_601(c), colored, color);
  const vntr_float4 grain = vntr_make_float4(n.x + 0.5f, n.y + 0.5f, n.z + 0.5f, 1.0f);
  vntr_float4 out = vntr_grain_overlay(c, grain, amount, shadows, midtones, highlights);
  out.w = 1.0f;
  return out;
}
