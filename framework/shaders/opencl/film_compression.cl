// Highlight roll-off (shared/film_compression.h); writes alpha 1. Four pixels along a row per
// work item, each channel of the four as one float4 (the last of a row may hold fewer, computed
// one by one); four pixels all at or below the threshold are copied.
#include "effect_sampling.h"
#include "shared/film_compression.h"

__kernel void kernel_vantrell_film_compression(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                               VNTR_FilmCompressionFrame frame) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  if (first.x + 4 <= width) {
    const float16 in = vntr_tex_read4(source, first);
    float4 rgb[3];
    vntr_split_channels4(in, rgb);
    if (any(vntr_luma_601_rgb(rgb[0], rgb[1], rgb[2]) > frame.threshold)) {
      vntr_film_compression_rgb(frame, rgb);
    }
    vntr_tex_write4(destination, first, vntr_join_channels4(rgb, (float4)(1.0f)));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    vntr_tex_write(destination, p, vntr_film_compression_pixel(vntr_tex_read(source, p), frame));
  }
}
