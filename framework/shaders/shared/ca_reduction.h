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

// How far a pixel moves: smoothstep(0.5, 1, dot(path, (1.1, 0.8, 1.1))).
VNTR_DEVICE float vntr_ca_amount(vntr_float4 path) {
  return vntr_smoothstep(0.5f, 1.0f,
                         VNTR_CA_MASK_R * path.x + VNTR_CA_MASK_G * path.y + VNTR_CA_MASK_B * path.z);
}

// The source colour s with its Lab a and b moved toward the average colour's by m; Lab
// lightness and alpha kept. Lab of the values as linear Rec.709 (D65).
VNTR_DEVICE vntr_float4 vntr_ca_move(vntr_float4 s, vntr_float4 average, float m) {
  const vntr_float4 lab = vntr_rgb_to_lab(s);
  const vntr_float4 target = vntr_rgb_to_lab(average);
  const vntr_float4 moved = vntr_make_float4(lab.x, lab.y + (target.y - lab.y) * m,
                                             lab.z + (target.z - lab.z) * m, 0.0f);
  const vntr_float4 rgb = vntr_lab_to_rgb(moved);
  return vntr_make_float4(rgb.x, rgb.y, rgb.z, s.w);
}

// The source colour s moved by the path's amount toward the average (vntr_ca_move). A pixel
// off the path is returned unchanged.
VNTR_DEVICE vntr_float4 vntr_ca_reduce(vntr_float4 s, vntr_float4 path, vntr_float4 average) {
  const float m = vntr_ca_amount(path);
  return m <= 0.0f ? s : vntr_ca_move(s, average, m);
}
