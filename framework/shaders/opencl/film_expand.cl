// Black and white point stretch blended over the source (shared/film_expand.h). Four pixels
// along a row per work item (the last of a row may hold fewer, computed one by one).
#include "effect_sampling.h"
#include "shared/film_expand.h"

__kernel void kernel_film_expand(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                 float black_point, float white_point, float impact, int mode) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  if (first.x + 4 <= width) {
    vntr_tex_write4(destination, first,
                    vntr_film_expand4(vntr_tex_read4(source, first), black_point, white_point, impact, mode));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    vntr_tex_write(destination, p,
                   vntr_film_expand(vntr_tex_read(source, p), black_point, white_point, impact, mode));
  }
}
