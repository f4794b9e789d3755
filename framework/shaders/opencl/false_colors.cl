// The false-colour view: a palette entry per luma zone (shared/false_colors.h).
#include "sampling.h"
#include "shared/false_colors.h"

__kernel void kernel_falseColor(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                __global const float* color_map, int levels) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  const float4 c = vntr_tex_read(source, gid);
  const int i = 3 * vntr_false_color_index(vntr_false_color_luma(c), levels);
  vntr_tex_write(destination, gid,
                 vntr_false_color(c, color_map[i], color_map[i + 1], color_map[i + 2]));
}
