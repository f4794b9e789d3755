// A colour chart drawn from its L*a*b* patches (shared/color_checker.h).
#include "sampling.h"
#include "shared/color_checker.h"

__kernel void kernel_color_checker(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                   __global const float* color_map, int rows, int columns) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  const int2 size = vntr_tex_size(destination);
  if (gid.x >= size.x || gid.y >= size.y) return;
  const int i = 3 * vntr_color_checker_patch(gid.x, gid.y, size.x, size.y, rows, columns);
  vntr_tex_write(destination, gid,
                 vntr_color_checker_colour(color_map[i], color_map[i + 1], color_map[i + 2]));
}
