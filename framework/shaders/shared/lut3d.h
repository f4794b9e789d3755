#pragma once

#include "portable.h"

// The sampling convention of every 3D table lookup: a table of edge n holds the colour
// i / (n - 1) at the centre of texel i, so colour c in [0, 1] lies at texel position
// c * (n - 1) and is interpolated linearly between the two texels around it.

// Texel position of colour c (clamped to [0, 1]; NaN counts as 0) in a table of edge n.
VNTR_DEVICE float vntr_lut_position(float c, vntr_int n) {
  const float clamped = !(c > 0.0f) ? 0.0f : (c < 1.0f ? c : 1.0f);
  return clamped * (float)(n - 1);
}

// The lower texel of the interpolation cell of a position (the upper one is cell + 1).
VNTR_DEVICE vntr_int vntr_lut_cell(float position, vntr_int n) {
  const vntr_int last = n > 1 ? n - 2 : 0;
  const vntr_int cell = (vntr_int)position;
  return cell < last ? cell : last;
}

// The weight of the upper texel; a table of edge 1 has no upper texel.
VNTR_DEVICE float vntr_lut_weight(float position, vntr_int cell, vntr_int n) {
  return n > 1 ? position - (float)cell : 0.0f;
}

#ifdef __OPENCL_VERSION__

// Trilinear interpolation of FETCH(x, y, z) (a float4 texel) at colour `rgb` in a table of
// edge `n`; writes the result into `out`.
#define VNTR_LUT_TRILINEAR(out, rgb, n, FETCH)                                            \
  do {                                                                                    \
    const float3 vntr_p = (float3)(vntr_lut_position((rgb).x, (n)),                        \
                                   vntr_lut_position((rgb).y, (n)),                        \
                                   vntr_lut_position((rgb).z, (n)));                       \
    const int3 vntr_a = (int3)(vntr_lut_cell(vntr_p.x, (n)), vntr_lut_cell(vntr_p.y, (n)), \
                               vntr_lut_cell(vntr_p.z, (n)));                              \
    const float3 vntr_f = (float3)(vntr_lut_weight(vntr_p.x, vntr_a.x, (n)),               \
                                   vntr_lut_weight(vntr_p.y, vntr_a.y, (n)),               \
                                   vntr_lut_weight(vntr_p.z, vntr_a.z, (n)));              \
    const int3 vntr_b = min(vntr_a + 1, (int3)((n) - 1));                                  \
    const float4 vntr_x00 = mix(FETCH(vntr_a.x, vntr_a.y, vntr_a.z),                       \
                                FETCH(vntr_b.x, vntr_a.y, vntr_a.z), vntr_f.x);            \
    const float4 vntr_x10 = mix(FETCH(vntr_a.x, vntr_b.y, vntr_a.z),                       \
                                FETCH(vntr_b.x, vntr_b.y, vntr_a.z), vntr_f.x);            \
    const float4 vntr_x01 = mix(FETCH(vntr_a.x, vntr_a.y, vntr_b.z),                       \
                                FETCH(vntr_b.x, vntr_a.y, vntr_b.z), vntr_f.x);            \
    const float4 vntr_x11 = mix(FETCH(vntr_a.x, vntr_b.y, vntr_b.z),                       \
                                FETCH(vntr_b.x, vntr_b.y, vntr_b.z), vntr_f.x);            \
    (out) = mix(mix(vntr_x00, vntr_x10, vntr_f.y), mix(vntr_x01, vntr_x11, vntr_f.y),       \
                vntr_f.z);                                                                 \
  } while (0)

#endif
