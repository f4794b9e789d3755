#pragma once

#include "overlay.h"
#include "picture_position.h"
#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::fabs;
using std::rint;
#endif

// The overscan step: the gate frame and perforation strips, the overlay that lays them over
// the picture, the picture transform and the viewport canvas.

// Origins of the four gate edge pieces, added to their natural places, in fractions of the
// frame.
typedef struct {
  vntr_float2 l_offset;
  vntr_float2 r_offset;
  vntr_float2 t_offset;
  vntr_float2 b_offset;
} gate_t;

// The perforation strips: their origins in fractions of the frame, opacities and the
// exposure (stops) of their light.
typedef struct {
  vntr_float2 l_offset;
  vntr_float2 r_offset;
  float left_opacity;
  float right_opacity;
  float exposure;
  float pad;
} perforation_t;

// The record of "kernel_vantrell_overscan"; 72 bytes, the float2 members align it to 8.
typedef struct {
  gate_t gate;
  perforation_t perforation;
  float opacity;
} overscan_params_t;

VNTR_DEVICE overscan_params_t vntr_overscan_default_params(void) {
  overscan_params_t p;
  p.gate.l_offset = vntr_make_float2(0.0f, 0.0f);
  p.gate.r_offset = p.gate.l_offset;
  p.gate.t_offset = p.gate.l_offset;
  p.gate.b_offset = p.gate.l_offset;
  p.perforation.l_offset = p.gate.l_offset;
  p.perforation.r_offset = p.gate.l_offset;
  p.perforation.left_opacity = 1.0f;
  p.perforation.right_opacity = 1.0f;
  p.perforation.exposure = 0.0f;
  p.perforation.pad = 0.0f;
  p.opacity = 1.0f;
  return p;
}

// `top` over `under` by top's alpha (premultiplication-free "over").
VNTR_DEVICE vntr_float4 vntr_overscan_over(vntr_float4 under, vntr_float4 top) {
  const float a = top.w;
  return vntr_make_float4(under.x + (top.x - under.x) * a, under.y + (top.y - under.y) * a,
                          under.z + (top.z - under.z) * a, a + under.w * (1.0f - a));
}

// A perforation texel as it is composed: its light times `k` = 2^exposure, its alpha times
// the strip's opacity (the strip's coverage of the mask).
VNTR_DEVICE vntr_float4 vntr_overscan_strip(vntr_float4 texel, float k, float opacity) {
  return vntr_make_float4(texel.x * k, texel.y * k, texel.z * k, texel.w * opacity);
}

// The mask value where the strips cover the frame by `left` and `right`.
VNTR_DEVICE float vntr_overscan_mask(float left, float right) {
  return fmin(fmax(1.0f - (left + right), 0.0f), 1.0f);
}

// Row `y` of the destination brought into [offset, offset + extent) by whole overlay
// heights: the film strip repeats the frame above and below the overlay.
VNTR_DEVICE float vntr_overscan_repeat_row(float y, float offset, float extent) {
  return y - floor((y - offset) / extent) * extent;
}

// The texel (*tx, *ty) of a piece or strip w x h placed with its top-left corner at `origin`
// (pixels) that pixel (x, y) shows, mirrored left-right when `mirrored`, its rows repeated when
// `repeat_rows`; false where the pixel lies outside it.
VNTR_DEVICE vntr_bool vntr_overscan_piece_texel(int x, int y, vntr_float2 origin, int w, int h, vntr_bool repeat_rows,
                                                vntr_bool mirrored, int* tx, int* ty) {
  const int qx = x - (int)floor(origin.x);
  int qy = y - (int)floor(origin.y);
  if (qx < 0 || qx >= w) return 0;
  if (repeat_rows) qy = ((qy % h) + h) % h;
  if (qy < 0 || qy >= h) return 0;
  *tx = mirrored ? w - 1 - qx : qx;
  *ty = qy;
  return 1;
}

// The layer at a texel of the gate frame: the perforation strips' texels `left` and `right` (as
// read, 0 where a strip is absent) over the gate frame's texel, each over by its alpha, light
// times `light` = 2^exposure, the alpha times the layer's opacity; *m gets the perforation mask.
VNTR_DEVICE vntr_float4 vntr_overscan_layer(const overscan_params_t* o, float light, vntr_float4 gate,
                                            vntr_float4 left, vntr_float4 right, float* m) {
  const vntr_float4 pl = vntr_overscan_strip(left, light, o->perforation.left_opacity);
  const vntr_float4 pr = vntr_overscan_strip(right, light, o->perforation.right_opacity);
  vntr_float4 c = vntr_overscan_over(vntr_overscan_over(gate, pl), pr);
  c.w *= o->opacity;
  *m = vntr_overscan_mask(pl.w, pr.w);
  return c;
}

// The window row that layer row q (pixels) reads from, less half a texel: rows outside the
// window's extent e are mirrored into it as the mirrored-repeat read does.
VNTR_DEVICE float vntr_overscan_window_row(float q, float e) {
  if (q >= 0.0f && q < e) return q - 0.5f;
  const float v = q / e;
  return fabs(v - 2.0f * rint(0.5f * v)) * e - 0.5f;
}

// The two texels *i0 and *i1 (within [0, last]) that a linear read at u (pixels, less half a
// texel) blends, and the weight *a of the second.
VNTR_DEVICE void vntr_overscan_taps(float u, int last, int* i0, int* i1, float* a) {
  const float b = floor(u);
  const int i = (int)b;
  *i0 = i < 0 ? 0 : i > last ? last : i;
  *i1 = i + 1 < 0 ? 0 : i + 1 > last ? last : i + 1;
  *a = u - b;
}

// The overscan overlay over `base`: by the overlay's alpha, then by the opacity; the base's
// alpha stays.
VNTR_DEVICE vntr_float4 vntr_overscan_overlay(vntr_float4 base, vntr_float4 over, float opacity) {
  return vntr_overlay_image(base, over, opacity);
}

// The viewport canvas: the overlay over opaque black by its alpha.
VNTR_DEVICE vntr_float4 vntr_overscan_viewport(vntr_float4 over) {
  return vntr_make_float4(over.x * over.w, over.y * over.w, over.z * over.w, 1.0f);
}

// The normalised source position that destination pixel centre `p` of a picture of `size`
// shows under "kernel_transformation": the centred, aspect-corrected position scaled by
// (1 / scale_x, 1 / scale_y), turned by `angle` radians and moved by (x, y) fractions of the
// frame. The kernel's x = -g therefore moves the picture right by g.
// The turn by `angle` is given by its cosine `c` and sine `s`.
VNTR_DEVICE vntr_float2 vntr_overscan_transform_turned(vntr_float2 p, vntr_float2 size, float scale_x,
                                                       float scale_y, float x, float y, float c, float s) {
  return vntr_picture_position_turned(vntr_make_float2(p.x / size.x, p.y / size.y), size.x / size.y,
                                      1.0f / scale_x, 1.0f / scale_y, x, y, c, s);
}

VNTR_DEVICE vntr_float2 vntr_overscan_transform(vntr_float2 p, vntr_float2 size, float scale_x,
                                                float scale_y, float x, float y, float angle) {
  return vntr_overscan_transform_turned(p, size, scale_x, scale_y, x, y, cos(angle), sin(angle));
}

VNTR_DEVICE vntr_bool vntr_overscan_inside(vntr_float2 q, vntr_float2 size) {
  return q.x >= 0.0f && q.y >= 0.0f && q.x < size.x && q.y < size.y;
}
