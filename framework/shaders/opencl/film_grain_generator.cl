// Procedural film grain on the grain canvas (shared/grain_noise.h).
#include "sampling.h"
#include "shared/grain_noise.h"

// The luma of the source (any size) at the relative position of pixel (x, y) of an image of
// `size`.
static inline float film_grain_generator_luma(VNTR_TEX2D_IN source, int2 size, int x, int y) {
  const float4 s = vntr_sample_bilinear(source, vntr_position_in(source, size, x, y));
  return 0.299f * s.x + 0.587f * s.y + 0.114f * s.z;
}

// Writes grain + 0.5 per channel into the destination. The source gives the luma that mixes
// the two octaves. With `colored`, green and blue mix independent noise into the red noise by
// `color`. VNTR_GRAIN_GENERATOR_RUN pixels along a row per work item, their noise as the
// lanes of a float16 (the last run of a row may hold fewer, computed one by one).
__kernel void kernel_film_grain_generator(VNTR_TEX2D_IN source,
                                          VNTR_TEX2D_OUT destination, uint is_clustered,
                                          float cluster_size, float scale, uint colored,
                                          float color, float rotation, float timer) {
  const int x0 = get_global_id(0) * VNTR_GRAIN_GENERATOR_RUN;
  const int y = get_global_id(1);
  const int2 size = vntr_tex_size(destination);
  if (x0 >= size.x || y >= size.y) return;
  const int clustered = is_clustered ? 1 : 0;
  if (x0 + VNTR_GRAIN_GENERATOR_RUN <= size.x) {
    float lumas[VNTR_GRAIN_GENERATOR_RUN];
    for (int i = 0; i < VNTR_GRAIN_GENERATOR_RUN; ++i) {
      lumas[i] = film_grain_generator_luma(source, size, x0 + i, y);
    }
    const float16 luma = vload16(0, lumas);
    const float16 px = (float)x0 + (float16)(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f,
                                             9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f);
    const float16 py = (float16)((float)y);
    const float16 r =
        vntr_grain_value(px, py, scale, rotation, clustered, cluster_size, timer, luma, 0.0f);
    float16 g = r, b = r;
    if (colored) {
      g = vntr_grain_mixed(r, px, py, scale, rotation, clustered, cluster_size, timer, luma,
                           1.0f, color);
      b = vntr_grain_mixed(r, px, py, scale, rotation, clustered, cluster_size, timer, luma,
                           2.0f, color);
    }
    float rgb[3][VNTR_GRAIN_GENERATOR_RUN];
    vstore16(r + 0.5f, 0, rgb[0]);
    vstore16(g + 0.5f, 0, rgb[1]);
    vstore16(b + 0.5f, 0, rgb[2]);
    for (int i = 0; i < VNTR_GRAIN_GENERATOR_RUN; ++i) {
      vntr_tex_write(destination, (int2)(x0 + i, y), (float4)(rgb[0][i], rgb[1][i], rgb[2][i], 1.0f));
    }
    return;
  }
  for (int x = x0; x < size.x; ++x) {
    const float4 g = vntr_grain_rgb((float)x, (float)y, scale, rotation, clustered, cluster_size,
                                    timer, film_grain_generator_luma(source, size, x, y),
                                    colored ? 1 : 0, color);
    vntr_tex_write(destination, (int2)(x, y), (float4)(g.xyz + 0.5f, 1.0f));
  }
}
