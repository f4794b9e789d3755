// One frame of gate weave: the picture zoomed, turned and shifted (shared/gate_weave.h).
#include "sampling.h"
#include "shared/gate_weave.h"

__kernel void kernel_gate_weave(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float scale,
                                float x, float y, float angle) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  const int2 size = vntr_tex_size(destination);
  if (gid.x >= size.x || gid.y >= size.y) return;
  const float2 uv = ((float2)(gid.x, gid.y) + 0.5f) / (float2)(size.x, size.y);
  const float2 at =
      vntr_gate_weave_position(uv, (float)size.x / (float)size.y, scale, x, y, angle);
  if (!vntr_gate_weave_inside(at)) return;
  vntr_tex_write(destination, gid, vntr_tex_sample_linear_norm(source, at));
}
