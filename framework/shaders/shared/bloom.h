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

// The glow laid over the source s. glow is the spread light at the pixel, mask the emitter's
// light there (the lights), overscan the overscan mask's value (1 without a mask). The glow
// (times the overscan mask) is added with the lights protected by 1 - level x
// luma(clamped mask)^0.25, mixed with s by impact; the difference to s, clamped to [0, 1], is
// saturated against its Rec.601 grey and added back to s unless mask_mode. Alpha of s.
VNTR_DEVICE vntr_float4 vntr_bloom_blend(vntr_float4 glow, vntr_float4 s, vntr_float4 mask,
                                         vntr_float4 overscan, vntr_bool mask_mode,
                                         float lights_mask_level, float impact, float saturation) {
  // luma^0.25 as two square roots, far cheaper than pow on the device.
  const float lights = sqrt(sqrt(vntr_clamp01(vntr_luma_709(mask))));
  const float k = (1.0f - lights_mask_level * lights) * impact;
  const vntr_float4 added =
      vntr_make_float4(vntr_clamp01(glow.x * overscan.x * k), vntr_clamp01(glow.y * overscan.y * k),
                       vntr_clamp01(glow.z * overscan.z * k), 0.0f);
  const float grey = vntr_luma_601(added);
  const vntr_float4 d = vntr_make_float4(grey + (added.x - grey) * saturation,
                                         grey + (added.y - grey) * saturation,
                                         grey + (added.z - grey) * saturation, s.w);
  if (mask_mode) return d;
  return vntr_make_float4(s.x + d.x, s.y + d.y, s.z + d.z, s.w);
}
