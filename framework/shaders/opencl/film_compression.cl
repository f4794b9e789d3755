// Highlight roll-off (shared/film_compression.h); writes alpha 1.
#include "sampling.h"
#include "shared/film_compression.h"

__kernel void kernel_vantrell_film_compression(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                               float highlights_tone, float highlights_threshold,
                                               float white_point, float preserve_saturation) {
  const int2 gid = (int2)(get_global_id(0), get_global_id(1));
  if (gid.x >= vntr_tex_width(destination) || gid.y >= vntr_tex_height(destination)) return;
  vntr_tex_write(destination, gid,
                 vntr_film_compression(vntr_tex_read(source, gid), highlights_tone,
                                       highlights_threshold, white_point, preserve_saturation));
}
