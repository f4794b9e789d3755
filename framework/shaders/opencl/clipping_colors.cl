// The clipping view: crushed shadows blue, clipped highlights red (shared/clipping_colors.h).
#include "sampling.h"
#include "shared/clipping_colors.h"

__kernel void kernel_clipping_colors(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                     float low, float high) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  vntr_tex_write(destination, gid, vntr_clipping_colors(vntr_tex_read(source, gid), low, high));
}
