// The overscan step (shared/overscan.h).
#include "effect_sampling.h"
#include "shared/overscan.h"

// The edge piece or strip `t` placed with its top-left corner at `origin` (pixels), read at
// pixel p, mirrored left-right when `mirrored`; transparent outside its columns, and outside
// its rows unless `repeat_rows`.
static inline float4 overscan_piece(VNTR_TEX2D_IN t, float2 origin, int2 p, bool repeat_rows, bool mirrored) {
  const int2 s = vntr_tex_size(t);
  int2 q = p - convert_int2_rtn(origin);
  if (q.x < 0 || q.x >= s.x) return (float4)(0.0f);
  if (repeat_rows) q.y = ((q.y % s.y) + s.y) % s.y;
  if (q.y < 0 || q.y >= s.y) return (float4)(0.0f);
  if (mirrored) q.x = s.x - 1 - q.x;
  return vntr_tex_read(t, q);
}

// The gate frame: the four edge pieces, each over by its alpha.
__kernel void kernel_vantrell_overscan(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                       VNTR_TEX2D_IN gate_left, VNTR_TEX2D_IN gate_right,
                                       VNTR_TEX2D_IN gate_top, VNTR_TEX2D_IN gate_bottom,
                                       __global const overscan_params_t* params) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float2 f = convert_float2(size);
  const float4 clear = (float4)(0.0f);
  const gate_t o = params->gate;
  const float lw = (float)vntr_tex_width(gate_left), rw = (float)vntr_tex_width(gate_right);
  const float bh = (float)vntr_tex_height(gate_bottom);
  float4 c = vntr_overscan_over(clear, overscan_piece(gate_left, o.l_offset * f, p, false, false));
  c = vntr_overscan_over(c, overscan_piece(gate_right, (float2)(f.x - rw, 0.0f) + o.r_offset * f, p, false, false));
  c = vntr_overscan_over(c, overscan_piece(gate_top, (float2)(lw, 0.0f) + o.t_offset * f, p, false, false));
  c = vntr_overscan_over(c, overscan_piece(gate_bottom, (float2)(lw, f.y - bh) + o.b_offset * f, p, false, false));
  vntr_tex_write(destination, p, c);
}

// The perforation strips of a layer and their origins (pixels of the gate frame): image
// types cannot be members of a record.
// `light` is 2^exposure of the strips.
#define OVERSCAN_STRIPS VNTR_TEX2D_IN left, VNTR_TEX2D_IN right, float2 left_origin, float2 right_origin, float light
#define OVERSCAN_STRIPS_ARGS left, right, left_origin, right_origin, light

// Texel g of the gate frame with the perforation strips over it (the right one mirrored), each
// over by its alpha, its alpha times the opacity; *m gets the perforation mask there.
static inline float4 overscan_layer_texel(VNTR_TEX2D_IN gate, OVERSCAN_STRIPS, const overscan_params_t* o,
                                          int2 g, float* m) {
  const float4 pl = vntr_overscan_strip(overscan_piece(left, left_origin, g, true, false), light,
                                              o->perforation.left_opacity);
  const float4 pr = vntr_overscan_strip(overscan_piece(right, right_origin, g, true, true), light,
                                              o->perforation.right_opacity);
  float4 c = vntr_overscan_over(vntr_overscan_over(vntr_tex_read(gate, g), pl), pr);
  c.w *= o->opacity;
  *m = vntr_overscan_mask(pl.w, pr.w);
  return c;
}

// The layer read linearly at q (pixels of the window whose top-left texel of the gate frame
// is `origin`), rows outside the window mirrored into it as the mirrored-repeat read does;
// *m gets the mask read the same way.
static inline float4 overscan_layer_linear(VNTR_TEX2D_IN gate, OVERSCAN_STRIPS, const overscan_params_t* o,
                                           int2 origin, int2 extent, float2 q, float* m) {
  const float2 e = convert_float2(extent);
  float2 u = q - 0.5f;
  if (q.y < 0.0f || q.y >= e.y) {
    const float v = q.y / e.y;
    u.y = fabs(v - 2.0f * rint(0.5f * v)) * e.y - 0.5f;
  }
  const float2 base = floor(u);
  const float2 a = u - base;
  const int2 i = convert_int2(base);
  const int2 i0 = max(i, (int2)(0)) + origin, i1 = min(i + 1, extent - 1) + origin;
  // Texels of no weight are not composed.
  float m0, m1;
  float4 c = overscan_layer_texel(gate, OVERSCAN_STRIPS_ARGS, o, i0, &m0);
  if (a.x != 0.0f) {
    c = mix(c, overscan_layer_texel(gate, OVERSCAN_STRIPS_ARGS, o, (int2)(i1.x, i0.y), &m1), a.x);
    m0 = mix(m0, m1, a.x);
  }
  if (a.y != 0.0f) {
    float n0, n1;
    float4 d = overscan_layer_texel(gate, OVERSCAN_STRIPS_ARGS, o, (int2)(i0.x, i1.y), &n0);
    if (a.x != 0.0f) {
      d = mix(d, overscan_layer_texel(gate, OVERSCAN_STRIPS_ARGS, o, i1, &n1), a.x);
      n0 = mix(n0, n1, a.x);
    }
    c = mix(c, d, a.y);
    m0 = mix(m0, n0, a.y);
  }
  *m = m0;
  return c;
}

// The gate frame's window (window_x, window_y, window_w x window_h) with the strips over it,
// laid over the picture at `offset`; the perforation mask goes to `mask` (1 where the window
// does not reach), written where the mask has the pixel.
__kernel void kernel_vantrell_overscan_overlay(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                               VNTR_TEX2D_IN overlay, float opacity,
                                               uint is_h_flipped, uint is_v_flipped,
                                               float2 offset, int window_x, int window_y,
                                               int window_w, int window_h,
                                               VNTR_TEX2D_IN perforation_left,
                                               VNTR_TEX2D_IN perforation_right, VNTR_TEX2D_OUT mask,
                                               __global const overscan_params_t* params) {
  VNTR_PIXEL_OR_RETURN(destination);
  const bool masked = p.x < vntr_tex_width(mask) && p.y < vntr_tex_height(mask);
  const int2 extent = (int2)(window_w, window_h);
  const float2 os = convert_float2(extent);
  const float2 c = convert_float2(p) + 0.5f;
  float2 q = c - offset;
  if (q.x < 0.0f || q.x >= os.x) {
    vntr_tex_write(destination, p, vntr_tex_read(source, p));
    if (masked) vntr_tex_write(mask, p, (float4)(1.0f));
    return;
  }
  const float row = vntr_overscan_repeat_row(c.y, offset.y, os.y);
  const float4 base = vntr_tex_sample_nearest(source, (float2)(c.x, row));
  if (is_h_flipped) q.x = os.x - q.x;
  if (is_v_flipped) q.y = os.y - q.y;
  const overscan_params_t o = *params;
  const float2 f = convert_float2(vntr_tex_size(overlay));
  float m = 1.0f;
  const float4 over =
      overscan_layer_linear(overlay, perforation_left, perforation_right, o.perforation.l_offset * f,
                            o.perforation.r_offset * f, exp2(o.perforation.exposure), &o,
                            (int2)(window_x, window_y), extent, q, &m);
  vntr_tex_write(destination, p, vntr_overscan_overlay(base, over, opacity));
  if (masked) vntr_tex_write(mask, p, (float4)(m, m, m, 1.0f));
}

__kernel void kernel_vantrell_viewport_overlay(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                               VNTR_TEX2D_IN overlay, float2 offset) {
  VNTR_PIXEL_OR_RETURN(destination);
  const int2 q = p - convert_int2_rtn(offset);
  const int2 os = vntr_tex_size(overlay);
  const bool inside = q.x >= 0 && q.y >= 0 && q.x < os.x && q.y < os.y;
  vntr_tex_write(destination, p,
                 inside ? vntr_overscan_viewport(vntr_tex_read(overlay, q)) : vntr_tex_read(source, p));
}

// `t` read linearly at p (pixels), clamped to its edges, as vntr_tex_sample_linear reads it;
// texels of no weight are not read.
static inline float4 overscan_linear(VNTR_TEX2D_IN t, float2 p) {
  const float2 u = p - 0.5f;
  const float2 base = floor(u);
  const float2 a = u - base;
  const int2 i = convert_int2(base), last = vntr_tex_size(t) - 1;
  const int2 i0 = clamp(i, (int2)(0), last), i1 = clamp(i + 1, (int2)(0), last);
  float4 c = vntr_tex_read(t, i0);
  if (a.x != 0.0f) c = mix(c, vntr_tex_read(t, (int2)(i1.x, i0.y)), a.x);
  if (a.y != 0.0f) {
    float4 d = vntr_tex_read(t, (int2)(i0.x, i1.y));
    if (a.x != 0.0f) d = mix(d, vntr_tex_read(t, i1), a.x);
    c = mix(c, d, a.y);
  }
  return c;
}

__kernel void kernel_transformation(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float scale_x,
                                    float scale_y, float x, float y, float angle) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float2 s = convert_float2(vntr_tex_size(source));
  const float2 q = vntr_overscan_transform(convert_float2(p) + 0.5f, convert_float2(size), scale_x,
                                           scale_y, x, y, angle) * s;
  vntr_tex_write(destination, p,
                 vntr_overscan_inside(q, s) ? overscan_linear(source, q)
                                            : (float4)(0.0f, 0.0f, 0.0f, 1.0f));
}
