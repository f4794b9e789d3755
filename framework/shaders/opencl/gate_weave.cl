// One frame of gate weave: the picture zoomed, turned and shifted (shared/gate_weave.h), each
// pixel's position from the frame's affine map.
#include "sampling.h"
#include "shared/gate_weave.h"

__kernel void kernel_gate_weave(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float origin_x,
                                float origin_y, float along_x_x, float along_x_y, float along_y_x,
                                float along_y_y) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  const float2 at = vntr_gate_weave_mapped((float2)(origin_x, origin_y), (float2)(along_x_x, along_x_y),
                                           (float2)(along_y_x, along_y_y), (float)gid.x, (float)gid.y);
  vntr_tex_write(destination, gid,
                 vntr_gate_weave_inside(at) ? vntr_tex_sample_linear_norm(source, at) : vntr_tex_read(source, gid));
}
