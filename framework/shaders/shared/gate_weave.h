#pragma once

#include "picture_position.h"

// "kernel_gate_weave": destination pixel p of a W x H picture samples the source (bilinear)
// at the normalised position vntr_picture_position((p + 0.5) / (W, H), W / H, scale, scale,
// x, y, angle) and keeps the source's texel when that leaves [0, 1] on either axis.

VNTR_DEVICE vntr_float2 vntr_gate_weave_position(vntr_float2 uv, float aspect, float scale,
                                                 float x, float y, float angle) {
  return vntr_picture_position(uv, aspect, scale, scale, x, y, angle);
}

VNTR_DEVICE vntr_bool vntr_gate_weave_inside(vntr_float2 uv) {
  return uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f;
}

// The position is affine in the pixel: origin + p.x * along_x + p.y * along_y, the frame's
// constants found once on the host (cos and sin of the angle among them).
typedef struct {
  vntr_float2 origin;   // at the centre of pixel (0, 0)
  vntr_float2 along_x;  // one pixel to the right
  vntr_float2 along_y;  // one pixel down
} VNTR_GateWeaveMap;

VNTR_DEVICE VNTR_GateWeaveMap vntr_gate_weave_map(float width, float height, float scale, float x, float y,
                                                  float angle) {
  const float aspect = width / height;
  const float c = cos(angle), s = sin(angle);
  VNTR_GateWeaveMap map;
  map.origin = vntr_gate_weave_position(vntr_make_float2(0.5f / width, 0.5f / height), aspect, scale, x, y, angle);
  map.along_x = vntr_make_float2(c * scale / width, s * aspect * scale / width);
  map.along_y = vntr_make_float2(-s * scale / (aspect * height), c * scale / height);
  return map;
}

VNTR_DEVICE vntr_float2 vntr_gate_weave_mapped(vntr_float2 origin, vntr_float2 along_x, vntr_float2 along_y,
                                               float px, float py) {
  return vntr_make_float2(origin.x + px * along_x.x + py * along_y.x, origin.y + px * along_x.y + py * along_y.y);
}
