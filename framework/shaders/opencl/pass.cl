#include "sampling.h"
#include "shared/pass.h"

// The box average of the source over the destination pixel p.
static inline float4 pass_box(VNTR_TEX2D_IN source, int2 src, int2 dst, int2 p) {
  const float px = vntr_pass_position(p.x, dst.x, src.x);
  const float py = vntr_pass_position(p.y, dst.y, src.y);
  const float hx = vntr_pass_half_width(dst.x, src.x);
  const float hy = vntr_pass_half_width(dst.y, src.y);
  const int x0 = vntr_pass_first(px, hx), x1 = vntr_pass_last(px, hx, src.x);
  const int y0 = vntr_pass_first(py, hy), y1 = vntr_pass_last(py, hy, src.y);
  float4 sum = (float4)(0.0f);
  float total = 0.0f;
  for (int y = y0; y <= y1; ++y) {
    const float wy = vntr_pass_weight(y, py, hy);
    for (int x = x0; x <= x1; ++x) {
      const float w = wy * vntr_pass_weight(x, px, hx);
      sum += w * vntr_tex_read_clamped(source, x, y);
      total += w;
    }
  }
  return sum / total;
}

// Copies the source, or box-averages it when the sizes differ (shared/pass.h); four pixels
// along a row per work item (the last of a row may hold fewer).
__kernel void kernel_vantrell_pass(VNTR_TEX2D_IN source,
                                   VNTR_TEX2D_OUT destination) {
  const int2 first = (int2)(get_global_id(0) * 4, get_global_id(1));
  const int2 dst = vntr_tex_size(destination);
  const int2 src = vntr_tex_size(source);
  if (first.x >= dst.x || first.y >= dst.y) return;
  if (src.x == dst.x && src.y == dst.y) {
    if (first.x + 4 <= dst.x) {
      vntr_tex_write4(destination, first, vntr_tex_read4(source, first));
      return;
    }
    for (int x = first.x; x < dst.x; ++x) {
      vntr_tex_write(destination, (int2)(x, first.y), vntr_tex_read(source, (int2)(x, first.y)));
    }
    return;
  }
  for (int x = first.x; x < min(first.x + 4, dst.x); ++x) {
    vntr_tex_write(destination, (int2)(x, first.y), pass_box(source, src, dst, (int2)(x, first.y)));
  }
}
