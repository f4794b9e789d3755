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

// The interpolation cell of colour `rgb` in a table of edge `n`: declares the lower texels
// `a`, the upper ones `b` and the weights `f` of the upper ones (int3, int3, float3).
#define VNTR_LUT_CELL(a, b, f, rgb, n)                                                              \
  const float3 a##_position = (float3)(vntr_lut_position((rgb).x, (n)), vntr_lut_position((rgb).y, (n)), \
                                       vntr_lut_position((rgb).z, (n)));                          \
  const int3 a = (int3)(vntr_lut_cell(a##_position.x, (n)), vntr_lut_cell(a##_position.y, (n)),    \
                        vntr_lut_cell(a##_position.z, (n)));                                       \
  const float3 f = (float3)(vntr_lut_weight(a##_position.x, a.x, (n)),                             \
                            vntr_lut_weight(a##_position.y, a.y, (n)),                             \
                            vntr_lut_weight(a##_position.z, a.z, (n)));                            \
  const int3 b = min(a + 1, (int3)((n) - 1))

// Trilinear interpolation of FETCH(x, y, z) (a float4 texel) in the cell (a, b, f) of
// VNTR_LUT_CELL; writes the result into `out`.
#define VNTR_LUT_BLEND(out, a, b, f, FETCH)                                                         \
  do {                                                                                              \
    const float4 vntr_x00 = mix(FETCH(a.x, a.y, a.z), FETCH(b.x, a.y, a.z), f.x);                   \
    const float4 vntr_x10 = mix(FETCH(a.x, b.y, a.z), FETCH(b.x, b.y, a.z), f.x);                   \
    const float4 vntr_x01 = mix(FETCH(a.x, a.y, b.z), FETCH(b.x, a.y, b.z), f.x);                   \
    const float4 vntr_x11 = mix(FETCH(a.x, b.y, b.z), FETCH(b.x, b.y, b.z), f.x);                   \
    (out) = mix(mix(vntr_x00, vntr_x10, f.y), mix(vntr_x01, vntr_x11, f.y), f.z);                   \
  } while (0)

// Trilinear interpolation of FETCH(x, y, z) at colour `rgb` in a table of edge `n`; writes
// the result into `out`.
#define VNTR_LUT_TRILINEAR(out, rgb, n, FETCH)   \
  do {                                           \
    VNTR_LUT_CELL(vntr_a, vntr_b, vntr_f, rgb, n); \
    VNTR_LUT_BLEND(out, vntr_a, vntr_b, vntr_f, FETCH); \
  } while (0)

#endif
