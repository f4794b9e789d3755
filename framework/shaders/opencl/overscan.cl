// The overscan step (shared/overscan.h).
#include "effect_sampling.h"
#include "shared/overscan.h"

// The edge piece or strip `t` placed with its top-left corner at `origin` (pixels), read at
// pixel p, mirrored left-right when `mirrored`; transparent outside its columns, and outside
// its rows unless `repeat_rows`.
static inline float4 overscan_piece(VNTR_TEX2D_IN t, float2 origin, int2 p, bool repeat_rows, bool mirrored) {
  const int2 s = vntr_tex_size(t);
  int2 q = p - convert_int2_rtn(origin);
  if (repeat_rows) q.y = ((q.y % s.y) + s.y) % s.y;
  if (q.x < 0 || q.y < 0 || q.x >= s.x || q.y >= s.y) return (float4)(0.0f);
  if (mirrored) q.x = s.x - 1 - q.x;
  return vntr_tex_read(t, q);
}

// The gate frame: the four edge pieces, then the perforation strips over them (the right one
// mirrored), each over by its alpha.
__kernel void kernel_vantrell_overscan(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                       VNTR_TEX2D_IN gate_left, VNTR_TEX2D_IN gate_right,
                                       VNTR_TEX2D_IN gate_top, VNTR_TEX2D_IN gate_bottom,
                                       VNTR_TEX2D_IN perforation_left,
                                       VNTR_TEX2D_IN perforation_right, VNTR_TEX2D_OUT mask,
                                       __global const overscan_params_t* params) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float2 f = convert_float2(size);
  const float4 clear = (float4)(0.0f);
  const overscan_params_t o = *params;
  const float lw = (float)vntr_tex_width(gate_left), rw = (float)vntr_tex_width(gate_right);
  const float bh = (float)vntr_tex_height(gate_bottom);
  float4 c = vntr_overscan_over(clear, overscan_piece(gate_left, o.gate.l_offset * f, p, false, false));
  c = vntr_overscan_over(c, overscan_piece(gate_right, (float2)(f.x - rw, 0.0f) + o.gate.r_offset * f, p, false,
                                           false));
  c = vntr_overscan_over(c, overscan_piece(gate_top, (float2)(lw, 0.0f) + o.gate.t_offset * f, p, false, false));
  c = vntr_overscan_over(c, overscan_piece(gate_bottom, (float2)(lw, f.y - bh) + o.gate.b_offset * f, p, false, false));
  const float4 pl = vntr_overscan_strip(overscan_piece(perforation_left, o.perforation.l_offset * f, p, true, false),
                                        o.perforation.exposure, o.perforation.left_opacity);
  const float4 pr = vntr_overscan_strip(overscan_piece(perforation_right, o.perforation.r_offset * f, p, true, true),
                                        o.perforation.exposure, o.perforation.right_opacity);
  c = vntr_overscan_over(vntr_overscan_over(c, pl), pr);
  c.w *= o.opacity;
  vntr_tex_write(destination, p, c);
  const float m = vntr_overscan_mask(pl.w, pr.w);
  if (p.x < vntr_tex_width(mask) && p.y < vntr_tex_height(mask))
    vntr_tex_write(mask, p, (float4)(m, m, m, 1.0f));
}

__kernel void kernel_vantrell_overscan_overlay(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                               VNTR_TEX2D_IN overlay, float opacity,
                                               uint is_h_flipped, uint is_v_flipped,
                                               float2 offset) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float2 os = convert_float2(vntr_tex_size(overlay));
  const float2 c = convert_float2(p) + 0.5f;
  float2 q = c - offset;
  if (q.x < 0.0f || q.x >= os.x) {
    vntr_tex_write(destination, p, vntr_tex_read(source, p));
    return;
  }
  const float row = vntr_overscan_repeat_row(c.y, offset.y, os.y);
  const float4 base = vntr_tex_sample_nearest(source, (float2)(c.x, row));
  if (is_h_flipped) q.x = os.x - q.x;
  if (is_v_flipped) q.y = os.y - q.y;
  const float4 over = vntr_tex_sample_linear_mirror(overlay, q / os);
  vntr_tex_write(destination, p, vntr_overscan_overlay(base, over, opacity));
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

__kernel void kernel_transformation(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float scale_x,
                                    float scale_y, float x, float y, float angle) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float2 s = convert_float2(vntr_tex_size(source));
  const float2 q = vntr_overscan_transform(convert_float2(p) + 0.5f, convert_float2(size), scale_x,
                                           scale_y, x, y, angle) * s;
  vntr_tex_write(destination, p,
                 vntr_overscan_inside(q, s) ? vntr_tex_sample_linear(source, q)
                                            : (float4)(0.0f, 0.0f, 0.0f, 1.0f));
}
