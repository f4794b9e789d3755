#pragma once

#include "color_math.h"
#include "portable.h"
#include "smoothstep.h"

// Chromatic-aberration reduction: the per-pixel maths of "kernel_ca_reduction_overlay" and
// "kernel_ca_reduction" (docs/effect-kernels.md, section ca_reduction).

// Highlights whose luma rises through these edges open the path.
#define VNTR_CA_HIGHLIGHT_LOW 0.25f
#define VNTR_CA_HIGHLIGHT_HIGH 0.75f
// The path's weights of red, green and blue in the reduction mask.
#define VNTR_CA_MASK_R 1.1f
#define VNTR_CA_MASK_G 0.8f
#define VNTR_CA_MASK_B 1.1f

// The path mask of one pixel of the working copy a: the edge strength (largest channel of
// the edge image) gated by the highlights' luma, times `reduction`, weighs the pixel's
// excess over its neutral grey (Rec.709 luma); per channel smoothstep(0, 1, excess x
// weight x details x 8). Alpha 1.
VNTR_DEVICE vntr_float4 vntr_ca_path(vntr_float4 a, vntr_float4 edges, vntr_float4 highlights,
                                     float reduction, float details) {
  const float gate =
      vntr_smoothstep(VNTR_CA_HIGHLIGHT_LOW, VNTR_CA_HIGHLIGHT_HIGH, vntr_luma_709(highlights));
  const float edge = vntr_clamp01(fmax(fmax(edges.x, edges.y), edges.z));
  const float k = reduction * gate * edge * details * 8.0f;
  const float grey = vntr_luma_709(a);
  return vntr_make_float4(vntr_smoothstep(0.0f, 1.0f, (a.x - grey) * k),
                          vntr_smoothstep(0.0f, 1.0f, (a.y - grey) * k),
                          vntr_smoothstep(0.0f, 1.0f, (a.z - grey) * k), 1.0f);
}

// The path's mask weight: dot(path, (1.1, 0.8, 1.1)); a pixel moves where it exceeds
// VNTR_CA_MASK_LOW.
#define VNTR_CA_MASK_LOW 0.5f
VNTR_DEVICE float vntr_ca_mask(vntr_float4 path) {
  return VNTR_CA_MASK_R * path.x + VNTR_CA_MASK_G * path.y + VNTR_CA_MASK_B * path.z;
}

// How far a pixel moves: smoothstep(0.5, 1, its mask weight).
VNTR_DEVICE float vntr_ca_amount(vntr_float4 path) {
  return vntr_smoothstep(VNTR_CA_MASK_LOW, 1.0f, vntr_ca_mask(path));
}

// The linear Rec.709 colour rgb, in place, with its Lab a and b moved toward those of the average
// colour (ar, ag, ab) by m, Lab lightness kept, for a type T: float on both sides and, on the
// device, float4 (one channel of four pixels). With L kept, fy stays and a = 500 (fx - fy),
// b = 200 (fy - fz) move as fx - fy and fz - fy do.
#define VNTR_CA_MOVE_FUNCTIONS(T)                                                                               \
  VNTR_INLINE VNTR_OVERLOADABLE void vntr_ca_move_rgb(T ar, T ag, T ab, T m, T rgb[3]) {                        \
    T fx, fy, fz, tx, ty, tz;                                                                                   \
    vntr_rgb_to_lab_f(rgb[0], rgb[1], rgb[2], &fx, &fy, &fz);                                                   \
    vntr_rgb_to_lab_f(ar, ag, ab, &tx, &ty, &tz);                                                               \
    vntr_lab_f_to_rgb(fx + ((tx - ty) - (fx - fy)) * m, fy, fz + ((tz - ty) - (fz - fy)) * m, &rgb[0], &rgb[1], \
                      &rgb[2]);                                                                                 \
  }
VNTR_CA_MOVE_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_CA_MOVE_FUNCTIONS(float4)
#endif

// The source colour s moved toward the average colour by m (vntr_ca_move_rgb); alpha kept.
VNTR_DEVICE vntr_float4 vntr_ca_move(vntr_float4 s, vntr_float4 average, float m) {
  VNTR_RGB_STEP_ON(s, vntr_ca_move_rgb, average.x, average.y, average.z, m);
  return s;
}

// The source colour s moved by the path's amount toward the average (vntr_ca_move). A pixel
// off the path is returned unchanged.
VNTR_DEVICE vntr_float4 vntr_ca_reduce(vntr_float4 s, vntr_float4 path, vntr_float4 average) {
  const float m = vntr_ca_amount(path);
  return m <= 0.0f ? s : vntr_ca_move(s, average, m);
}
