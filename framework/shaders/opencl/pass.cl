#include "sampling.h"
#include "shared/pass.h"

// Copies the source, or box-averages it when the sizes differ (shared/pass.h).
__kernel void kernel_vantrell_pass(VNTR_TEX2D_IN source,
                                   VNTR_TEX2D_OUT destination) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  const int2 dst = vntr_tex_size(destination);
  const int2 src = vntr_tex_size(source);
  if (gid.x >= dst.x || gid.y >= dst.y) return;
  if (src.x == dst.x && src.y == dst.y) {
    vntr_tex_write(destination, gid, vntr_tex_read(source, gid));
    return;
  }
  const float px = vntr_pass_position(gid.x, dst.x, src.x);
  const float py = vntr_pass_position(gid.y, dst.y, src.y);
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
  vntr_tex_write(destination, gid, sum / total);
}
