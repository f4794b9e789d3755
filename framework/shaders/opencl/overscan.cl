// The overscan step (shared/overscan.h).
#include "effect_sampling.h"
#include "shared/overscan.h"
#include "vignette_pixels.h"

// The edge piece or strip `t` placed with its top-left corner at `origin` (pixels), read at
// pixel p, mirrored left-right when `mirrored`; transparent outside its columns, and outside
// its rows unless `repeat_rows`.
static inline float4 overscan_piece(VNTR_TEX2D_IN t, float2 origin, int2 p, bool repeat_rows, bool mirrored) {
  int x, y;
  if (!vntr_overscan_piece_texel(p.x, p.y, origin, vntr_tex_width(t), vntr_tex_height(t), repeat_rows, mirrored, &x,
                                 &y)) {
    return (float4)(0.0f);
  }
  return vntr_tex_read(t, (int2)(x, y));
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
  return vntr_overscan_layer(o, light, vntr_tex_read(gate, g), overscan_piece(left, left_origin, g, true, false),
                             overscan_piece(right, right_origin, g, true, true), m);
}

// The layer read linearly at q (pixels of the window whose top-left texel of the gate frame
// is `origin`), rows outside the window mirrored into it; *m gets the mask read the same way.
static inline float4 overscan_layer_linear(VNTR_TEX2D_IN gate, OVERSCAN_STRIPS, const overscan_params_t* o,
                                           int2 origin, int2 extent, float2 q, float* m) {
  int x0, x1, y0, y1;
  float ax, ay;
  vntr_overscan_taps(q.x - 0.5f, extent.x - 1, &x0, &x1, &ax);
  vntr_overscan_taps(vntr_overscan_window_row(q.y, (float)extent.y), extent.y - 1, &y0, &y1, &ay);
  const int2 i0 = (int2)(x0, y0) + origin, i1 = (int2)(x1, y1) + origin;
  const float2 a = (float2)(ax, ay);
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

// Whether the `n` columns from x meet strip `t` placed at column `origin`.
static inline bool overscan_strip_meets(VNTR_TEX2D_IN t, float origin, int x, int n) {
  const int first = convert_int_rtn(origin);
  return x + n > first && x < first + vntr_tex_width(t);
}

// Four texels from g of the strip or piece `t` as overscan_piece places it with rows repeated:
// read at once where all four lie inside it, one by one where some do.
static inline float16 overscan_strip4(VNTR_TEX2D_IN t, float2 origin, int2 g, bool mirrored) {
  if (!overscan_strip_meets(t, origin.x, g.x, 4)) return (float16)(0.0f);
  const int2 s = vntr_tex_size(t);
  int x, y;
  if (!vntr_overscan_piece_texel(g.x, g.y, origin, s.x, s.y, true, false, &x, &y) || x + 4 > s.x) {
    return (float16)(overscan_piece(t, origin, g, true, mirrored),
                     overscan_piece(t, origin, g + (int2)(1, 0), true, mirrored),
                     overscan_piece(t, origin, g + (int2)(2, 0), true, mirrored),
                     overscan_piece(t, origin, g + (int2)(3, 0), true, mirrored));
  }
  if (!mirrored) return vntr_tex_read4(t, (int2)(x, y));
  return vntr_tex_read4(t, (int2)(s.x - 4 - x, y)).scdef89ab45670123;
}

// Four texels of the layer along gate row g.y from g.x, each as overscan_layer_texel gives it;
// *m gets their mask values. Where no strip reaches them they are the gate frame's texels, alpha
// times the opacity, and the mask is 1.
static inline float16 overscan_layer_texels4(VNTR_TEX2D_IN gate, OVERSCAN_STRIPS, const overscan_params_t* o,
                                             int2 g, float4* m) {
  const float16 c = vntr_tex_read4(gate, g);
  if (!overscan_strip_meets(left, left_origin.x, g.x, 4) && !overscan_strip_meets(right, right_origin.x, g.x, 4)) {
    *m = (float4)(1.0f);
    float16 t = c;
    t.s37bf *= o->opacity;
    return t;
  }
  float l[16], r[16], out[16], cover[4];
  vstore16(overscan_strip4(left, left_origin, g, false), 0, l);
  vstore16(overscan_strip4(right, right_origin, g, true), 0, r);
  vstore16(c, 0, out);
  for (int k = 0; k < 4; ++k) {
    vstore4(vntr_overscan_layer(o, light, vload4(k, out), vload4(k, l), vload4(k, r), &cover[k]), k, out);
  }
  *m = vload4(0, cover);
  return vload16(0, out);
}

// The overlay's arguments after the destination.
#define OVERSCAN_OVERLAY                                                                                    \
  VNTR_TEX2D_IN overlay, float opacity, uint is_h_flipped, uint is_v_flipped, float2 offset, int window_x, \
      int window_y, int window_w, int window_h, VNTR_TEX2D_IN perforation_left,                            \
      VNTR_TEX2D_IN perforation_right, VNTR_TEX2D_OUT mask, __global const overscan_params_t *params
#define OVERSCAN_OVERLAY_ARGS                                                                              \
  overlay, opacity, is_h_flipped, is_v_flipped, offset, window_x, window_y, window_w, window_h, \
      perforation_left, perforation_right, mask, params

// Pixel p of the overlay (see the kernel).
static inline void overscan_overlay_pixel(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, OVERSCAN_OVERLAY,
                                          int2 p) {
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

// The gate frame's window (window_x, window_y, window_w x window_h) with the strips over it,
// laid over the picture at `offset`; the perforation mask goes to `mask` (1 where the window
// does not reach), written where the mask has the pixel. Four pixels along a row per work
// item: on whole-pixel columns inside the window, unflipped, the four are composed at once
// from one or two gate rows; else pixel by pixel.
__kernel void kernel_vantrell_overscan_overlay(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                               OVERSCAN_OVERLAY) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const float u0 = (float)first.x - offset.x;  // the first pixel's window column, less half a texel
  const bool masked = first.y < vntr_tex_height(mask) && first.x < vntr_tex_width(mask);
  const bool whole = first.x + 4 <= width && first.x + 4 <= vntr_tex_width(source) &&
                     (!masked || first.x + 4 <= vntr_tex_width(mask));
  if (!whole || is_h_flipped || u0 < 0.0f || u0 + 4.0f > (float)window_w || u0 != floor(u0)) {
    for (int x = first.x; x < min(first.x + 4, width); ++x) {
      overscan_overlay_pixel(source, destination, OVERSCAN_OVERLAY_ARGS, (int2)(x, first.y));
    }
    return;
  }
  const float cy = (float)first.y + 0.5f;
  const float row = vntr_overscan_repeat_row(cy, offset.y, (float)window_h);
  const int by = clamp((int)floor(row), 0, vntr_tex_height(source) - 1);  // the nearest read's row
  const float16 base = vntr_tex_read4(source, (int2)(first.x, by));
  float qy = cy - offset.y;
  if (is_v_flipped) qy = (float)window_h - qy;
  const float uy = vntr_overscan_window_row(qy, (float)window_h);
  const float ay = uy - floor(uy);
  const int iy = (int)floor(uy);
  const int2 g0 = (int2)((int)u0 + window_x, max(iy, 0) + window_y);
  const overscan_params_t o = *params;
  const float2 f = convert_float2(vntr_tex_size(overlay));
  const float2 lo = o.perforation.l_offset * f, ro = o.perforation.r_offset * f;
  const float light = exp2(o.perforation.exposure);
  float4 m;
  float16 over = overscan_layer_texels4(overlay, perforation_left, perforation_right, lo, ro, light, &o, g0, &m);
  if (ay != 0.0f) {
    float4 n;
    const int2 g1 = (int2)(g0.x, min(iy + 1, window_h - 1) + window_y);
    over = mix(over, overscan_layer_texels4(overlay, perforation_left, perforation_right, lo, ro, light, &o, g1, &n),
               ay);
    m = mix(m, n, ay);
  }
  float16 out;
  out.s0123 = vntr_overscan_overlay(base.s0123, over.s0123, opacity);
  out.s4567 = vntr_overscan_overlay(base.s4567, over.s4567, opacity);
  out.s89ab = vntr_overscan_overlay(base.s89ab, over.s89ab, opacity);
  out.scdef = vntr_overscan_overlay(base.scdef, over.scdef, opacity);
  vntr_tex_write4(destination, first, out);
  if (masked) {
    const float4 mask_rgb[3] = {m, m, m};
    vntr_tex_write4(mask, first, vntr_join_channels4(mask_rgb, (float4)(1.0f)));
  }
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

// `t` read linearly at the four positions (x[k], y[k]) (pixels), clamped to its edges, as
// vntr_tex_sample_linear reads it. Where the four share their two rows and their taps lie within
// eight texels, each row is read once as one window of eight.
static inline float16 overscan_linear4(VNTR_TEX2D_IN t, const float* x, const float* y) {
  const int w = vntr_tex_width(t), last_y = vntr_tex_height(t) - 1;
  int x0[4], x1[4], y0[4], y1[4];
  float ax[4], ay[4];
  for (int k = 0; k < 4; ++k) {
    vntr_overscan_taps(x[k] - 0.5f, w - 1, &x0[k], &x1[k], &ax[k]);
    vntr_overscan_taps(y[k] - 0.5f, last_y, &y0[k], &y1[k], &ay[k]);
  }
  const int lo = min(min(x0[0], x0[1]), min(x0[2], x0[3]));
  const int hi = max(max(x1[0], x1[1]), max(x1[2], x1[3]));
  const bool two_rows = y0[1] == y0[0] && y0[2] == y0[0] && y0[3] == y0[0] && y1[1] == y1[0] && y1[2] == y1[0] &&
                        y1[3] == y1[0];
  float4 out[4];
  if (two_rows && hi - lo < 8 && w >= 8) {
    const int from = min(lo, w - 8);
    float top[32], bottom[32];
    vstore16(vntr_tex_read4(t, (int2)(from, y0[0])), 0, top);
    vstore16(vntr_tex_read4(t, (int2)(from + 4, y0[0])), 0, top + 16);
    vstore16(vntr_tex_read4(t, (int2)(from, y1[0])), 0, bottom);
    vstore16(vntr_tex_read4(t, (int2)(from + 4, y1[0])), 0, bottom + 16);
    for (int k = 0; k < 4; ++k) {
      const int a = x0[k] - from, b = x1[k] - from;
      out[k] = mix(mix(vload4(a, top), vload4(b, top), ax[k]), mix(vload4(a, bottom), vload4(b, bottom), ax[k]),
                   ay[k]);
    }
  } else {
    for (int k = 0; k < 4; ++k) {
      out[k] = mix(mix(vntr_tex_read(t, (int2)(x0[k], y0[k])), vntr_tex_read(t, (int2)(x1[k], y0[k])), ax[k]),
                   mix(vntr_tex_read(t, (int2)(x0[k], y1[k])), vntr_tex_read(t, (int2)(x1[k], y1[k])), ax[k]), ay[k]);
    }
  }
  return (float16)(out[0], out[1], out[2], out[3]);
}

// Four pixels along a row per work item, their source positions and reads as vectors. With a
// vignette opacity other than 0 the vignette (its arguments as "kernel_vignette" takes them) is
// drawn over the moved picture in the same pass.
__kernel void kernel_transformation(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float scale_x,
                                    float scale_y, float x, float y, float angle, float2 center_point,
                                    float start_point, float end_point, float exposure, float ratio, float opacity,
                                    int gate_height, int gate_offset_y, int gate_border_y, int gate_left,
                                    int gate_right, float2 roi_min, float2 roi_max) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const float2 s = convert_float2(vntr_tex_size(source));
  const float2 size = (float2)((float)width, (float)vntr_tex_height(destination));
  // cos(0) = 1 and sin(0) = 0 exactly; the device's reduction of the angle is slow even for 0.
  const bool turned = angle != 0.0f;
  const float turn_c = turned ? cos(angle) : 1.0f, turn_s = turned ? sin(angle) : 0.0f;
  float qx[4], qy[4];
  for (int k = 0; k < 4; ++k) {
    const float2 p = (float2)((float)(first.x + k), (float)first.y) + 0.5f;
    const float2 q = vntr_overscan_transform_turned(p, size, scale_x, scale_y, x, y, turn_c, turn_s) * s;
    qx[k] = q.x;
    qy[k] = q.y;
  }
  const float4 px = vload4(0, qx), py = vload4(0, qy);
  const int4 inside = isgreaterequal(px, 0.0f) & isgreaterequal(py, 0.0f) & isless(px, s.x) & isless(py, s.y);
  const float16 black = (float16)((float4)(0.0f, 0.0f, 0.0f, 1.0f), (float4)(0.0f, 0.0f, 0.0f, 1.0f),
                                  (float4)(0.0f, 0.0f, 0.0f, 1.0f), (float4)(0.0f, 0.0f, 0.0f, 1.0f));
  float16 c = select(black, overscan_linear4(source, qx, qy), inside.s0000111122223333);
  const int height = vntr_tex_height(destination);
  if (first.x + 4 <= width) {
    if (opacity != 0.0f) {
      c = vntr_vignette4(c, first, width, height, center_point, start_point, end_point, exposure, ratio, opacity,
                         gate_height, gate_offset_y, gate_border_y, gate_left, gate_right, roi_min, roi_max);
    }
    vntr_tex_write4(destination, first, c);
    return;
  }
  float v[16];
  vstore16(c, 0, v);
  for (int k = 0; first.x + k < width; ++k) {
    float4 t = vload4(k, v);
    if (opacity != 0.0f) {
      t = vntr_vignette_pixel(t, first.x + k, first.y, width, height, center_point, start_point, end_point, exposure,
                              ratio, opacity, gate_height, gate_offset_y, gate_border_y, gate_left, gate_right,
                              roi_min, roi_max);
    }
    vntr_tex_write(destination, first + (int2)(k, 0), t);
  }
}
