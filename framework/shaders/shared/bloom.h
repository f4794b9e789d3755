#pragma once

#include "color_math.h"
#include "portable.h"
#include "smoothstep.h"

// Film bloom: the per-pixel maths of the "kernel_glow…" functions (docs/effect-kernels.md,
// section bloom). "Luminance" is Rec.709 luma throughout, except the saturation of the
// added glow, which works against the Rec.601 grey.

#ifndef __OPENCL_VERSION__
using std::exp2;
using std::sqrt;
#endif

VNTR_DEVICE vntr_float4 vntr_bloom_scale(vntr_float4 c, float k, float alpha) {
  return vntr_make_float4(c.x * k, c.y * k, c.z * k, alpha);
}

// The colour where its luma reaches `upper`, else the colour times 1 - falloff.
VNTR_DEVICE vntr_float4 vntr_bloom_upper_threshold(vntr_float4 c, float upper, float falloff) {
  return vntr_bloom_scale(c, vntr_luma_709(c) >= upper ? 1.0f : 1.0f - falloff, c.w);
}

// The colour times 2^level.
VNTR_DEVICE vntr_float4 vntr_bloom_brightness(vntr_float4 c, float level) {
  return vntr_bloom_scale(c, exp2(level), c.w);
}

// The colour times the luma of the inverse image clamped to [0, 1].
VNTR_DEVICE vntr_float4 vntr_bloom_inverse_weight(vntr_float4 c, vntr_float4 inverse) {
  return vntr_bloom_scale(c, vntr_luma_709(vntr_clamp01_rgb(inverse)), c.w);
}

// The colour times the larger of the mask's red and green.
VNTR_DEVICE vntr_float4 vntr_bloom_mask_blend(vntr_float4 c, vntr_float4 mask) {
  return vntr_bloom_scale(c, fmax(mask.x, mask.y), c.w);
}

// The colour, or 1 - colour (alpha kept) when inverse.
VNTR_DEVICE vntr_float4 vntr_bloom_reversed(vntr_float4 c, vntr_bool inverse) {
  if (!inverse) return c;
  return vntr_make_float4(1.0f - c.x, 1.0f - c.y, 1.0f - c.z, c.w);
}

// The glow laid over the source s on the colour channels, for float and, on the device, float4
// (one channel of four pixels); out may be s. glow is the spread light at the pixel, mask the
// emitter's light there (the lights), overscan the overscan mask's value (1 without a mask). The
// glow (times the overscan mask) is added with the lights protected by 1 - level x luma(clamped
// mask)^0.25, mixed with s by impact; the difference to s, clamped to [0, 1], is saturated
// against its Rec.601 grey and added back to s unless mask_mode.
#define VNTR_BLOOM_BLEND_FUNCTIONS(T)                                                                  \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_bloom_blend_rgb(                                             \
      T out[3], const T glow[3], const T s[3], const T mask[3], const T overscan[3], vntr_bool mask_mode, \
      float lights_mask_level, float impact, float saturation) {                                       \
    /* luma^0.25 as two square roots, far cheaper than pow on the device. */                          \
    const T lights = sqrt(sqrt(vntr_clamp01(VNTR_LUMA709_R * mask[0] + VNTR_LUMA709_G * mask[1] +     \
                                            VNTR_LUMA709_B * mask[2])));                               \
    const T k = (1.0f - lights_mask_level * lights) * impact;                                          \
    const T added[3] = {vntr_clamp01(glow[0] * overscan[0] * k), vntr_clamp01(glow[1] * overscan[1] * k), \
                        vntr_clamp01(glow[2] * overscan[2] * k)};                                      \
    const T grey = vntr_luma_601_rgb(added[0], added[1], added[2]);                                    \
    for (int i = 0; i < 3; ++i) {                                                                      \
      const T d = grey + (added[i] - grey) * saturation;                                               \
      out[i] = mask_mode ? d : s[i] + d;                                                               \
    }                                                                                                  \
  }
VNTR_BLOOM_BLEND_FUNCTIONS(float)
VNTR_ON_DEVICE(VNTR_BLOOM_BLEND_FUNCTIONS(float4))

// The blend of one pixel (vntr_bloom_blend_rgb); alpha of s.
VNTR_DEVICE vntr_float4 vntr_bloom_blend(vntr_float4 glow, vntr_float4 s, vntr_float4 mask,
                                         vntr_float4 overscan, vntr_bool mask_mode,
                                         float lights_mask_level, float impact, float saturation) {
  const float gc[3] = {glow.x, glow.y, glow.z}, sc[3] = {s.x, s.y, s.z}, mc[3] = {mask.x, mask.y, mask.z},
              oc[3] = {overscan.x, overscan.y, overscan.z};
  float out[3];
  vntr_bloom_blend_rgb(out, gc, sc, mc, oc, mask_mode, lights_mask_level, impact, saturation);
  return vntr_make_float4(out[0], out[1], out[2], s.w);
}
