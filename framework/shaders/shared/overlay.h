#pragma once

#include "blend_modes.h"

// "kernel_overlay_image": an overlay laid over the source at a pixel offset.
//   q = p - trunc(offset), per axis; outside [0, extent) the overlay is transparent black,
//   inside it is read at q, mirrored (extent - 1 - q) on a flipped axis;
//   m = mix(base, overlay, overlay alpha); result = base (1 - opacity) + m opacity, with
//   the base's alpha.

// The overlay coordinate along one axis of destination coordinate p, or -1 outside.
VNTR_DEVICE vntr_int vntr_overlay_coord(vntr_int p, float offset, vntr_int extent,
                                        vntr_bool flipped) {
  const vntr_int q = p - (vntr_int)offset;
  if (q < 0 || q >= extent) return -1;
  return flipped ? extent - 1 - q : q;
}

VNTR_DEVICE vntr_float4 vntr_overlay_image(vntr_float4 base, vntr_float4 over, float opacity) {
  const float a = over.w;
  const vntr_float4 m = vntr_make_float4(base.x + (over.x - base.x) * a,
                                         base.y + (over.y - base.y) * a,
                                         base.z + (over.z - base.z) * a, base.w);
  return vntr_blend_opacity(VNTR_BLEND_NORMAL, base, m, opacity);
}
