#pragma once

#include "picture_position.h"

// "kernel_gate_weave": destination pixel p of a W x H picture samples the source (bilinear)
// at the normalised position vntr_picture_position((p + 0.5) / (W, H), W / H, scale, scale,
// x, y, angle) and is left unwritten when that leaves [0, 1] on either axis.

VNTR_DEVICE vntr_float2 vntr_gate_weave_position(vntr_float2 uv, float aspect, float scale,
                                                 float x, float y, float angle) {
  return vntr_picture_position(uv, aspect, scale, scale, x, y, angle);
}

VNTR_DEVICE vntr_bool vntr_gate_weave_inside(vntr_float2 uv) {
  return uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f;
}
