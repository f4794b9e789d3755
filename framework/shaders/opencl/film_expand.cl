// Black and white point stretch blended over the source (shared/film_expand.h).
#include "sampling.h"
#include "shared/film_expand.h"

__kernel void kernel_film_expand(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                 float black_point, float white_point, float impact, int mode) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  vntr_tex_write(destination, gid,
                 vntr_film_expand(vntr_tex_read(source, gid), black_point, white_point, impact,
                                  mode));
}
