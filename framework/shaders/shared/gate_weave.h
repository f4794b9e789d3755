#pragma once

#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::cos;
using std::sin;
#endif

// "kernel_gate_weave": destination pixel p of a W x H picture samples the source (bilinear)
// at the normalised position
//   d  = ((p + 0.5) / (W, H) - 0.5) * (W / H, 1) * scale     centred, aspect-corrected, zoomed
//   d' = rotate(d, angle)                                    counter-clockwise in x right, y down
//   uv = d' / (W / H, 1) + 0.5 + (x, y)
// and is left unwritten when uv leaves [0, 1] on either axis.

VNTR_DEVICE vntr_float2 vntr_gate_weave_position(vntr_float2 uv, float aspect, float scale,
                                                 float x, float y, float angle) {
  const float dx = (uv.x - 0.5f) * aspect * scale;
  const float dy = (uv.y - 0.5f) * scale;
  const float c = cos(angle);
  const float s = sin(angle);
  return vntr_make_float2((c * dx - s * dy) / aspect + 0.5f + x, s * dx + c * dy + 0.5f + y);
}

VNTR_DEVICE vntr_bool vntr_gate_weave_inside(vntr_float2 uv) {
  return uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f;
}
