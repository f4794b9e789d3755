#pragma once

#include "portable.h"

// Blending of an overlay colour over a base colour, shared by every device function that
// blends and by host-side reference code. Mode numbers are those of VNTR_BlendingMode.
// Alpha always comes from the base.

#define VNTR_BLEND_NORMAL 0
#define VNTR_BLEND_LUMINOSITY 1
#define VNTR_BLEND_COLOR 2
#define VNTR_BLEND_MIX 3
#define VNTR_BLEND_OVERLAY 4
#define VNTR_BLEND_MIN 5
#define VNTR_BLEND_MAX 6
#define VNTR_BLEND_ADD 7
#define VNTR_BLEND_SUBTRACT 8
#define VNTR_BLEND_MODE_COUNT 9

// Rec.709 luma, the lightness that Luminosity and Color exchange; the _rgb form takes the
// channels apart, for float and, on the device, float4 (four pixels' channels).
#define VNTR_BLEND_LUMA_R 0.2126f
#define VNTR_BLEND_LUMA_G 0.7152f
#define VNTR_BLEND_LUMA_B 0.0722f
VNTR_WEIGHTED_SUM(vntr_blend_luma_rgb, VNTR_BLEND_LUMA_R, VNTR_BLEND_LUMA_G, VNTR_BLEND_LUMA_B)

VNTR_DEVICE float vntr_blend_luma(vntr_float4 c) { return vntr_blend_luma_rgb(c.x, c.y, c.z); }

// The overlay of one channel, for float and, on the device, float16 (four RGBA pixels; the
// condition selects per lane).
#define VNTR_BLEND_OVERLAY_FUNCTION(T)                                                     \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_blend_overlay(T base, T over) {                     \
    return base < 0.5f ? 2.0f * base * over : 1.0f - 2.0f * (1.0f - base) * (1.0f - over); \
  }
VNTR_BLEND_OVERLAY_FUNCTION(float)
#ifdef __OPENCL_VERSION__
VNTR_BLEND_OVERLAY_FUNCTION(float16)
#endif

// The per-channel modes, for float and, on the device, float16 (four RGBA pixels).
#define VNTR_BLEND_CHANNEL_FUNCTION(T)                                             \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_blend_channel(vntr_int mode, T base, T over) { \
    switch (mode) {                                                                \
      case VNTR_BLEND_MIX: return 0.5f * (base + over);                            \
      case VNTR_BLEND_OVERLAY: return vntr_blend_overlay(base, over);              \
      case VNTR_BLEND_MIN: return fmin(base, over);                                \
      case VNTR_BLEND_MAX: return fmax(base, over);                                \
      case VNTR_BLEND_ADD: return base + over;                                     \
      case VNTR_BLEND_SUBTRACT: return base - over;                                \
      default: return over;                                                        \
    }                                                                              \
  }
VNTR_BLEND_CHANNEL_FUNCTION(float)
#ifdef __OPENCL_VERSION__
VNTR_BLEND_CHANNEL_FUNCTION(float16)
#endif

// The blend of `over` onto `base` in `mode` at full opacity. Luminosity keeps the base's
// colour with the overlay's luma; Color keeps the overlay's colour with the base's luma.
// Unknown modes blend as Normal.
VNTR_DEVICE vntr_float4 vntr_blend(vntr_int mode, vntr_float4 base, vntr_float4 over) {
  if (mode == VNTR_BLEND_LUMINOSITY || mode == VNTR_BLEND_COLOR) {
    const vntr_float4 colour = mode == VNTR_BLEND_LUMINOSITY ? base : over;
    const float shift = mode == VNTR_BLEND_LUMINOSITY ? vntr_blend_luma(over) - vntr_blend_luma(base)
                                                      : vntr_blend_luma(base) - vntr_blend_luma(over);
    return vntr_make_float4(colour.x + shift, colour.y + shift, colour.z + shift, base.w);
  }
  return vntr_make_float4(vntr_blend_channel(mode, base.x, over.x),
                          vntr_blend_channel(mode, base.y, over.y),
                          vntr_blend_channel(mode, base.z, over.z), base.w);
}

// base (1 - opacity) + blend x opacity per colour channel (exactly the base at 0 and the
// blend at 1); alpha from the base.
VNTR_DEVICE vntr_float4 vntr_blend_opacity(vntr_int mode, vntr_float4 base, vntr_float4 over,
                                           float opacity) {
  const vntr_float4 b = vntr_blend(mode, base, over);
  const float keep = 1.0f - opacity;
  return vntr_make_float4(base.x * keep + b.x * opacity, base.y * keep + b.y * opacity,
                          base.z * keep + b.z * opacity, base.w);
}
