// Procedural film grain on the grain canvas (shared/grain_noise.h).
#include "sampling.h"
#include "shared/grain_noise.h"

// Rec.601 luma, as the generator weighs the octaves.
static inline float film_grain_generator_luma_of(float4 s) {
  return 0.299f * s.x + 0.587f * s.y + 0.114f * s.z;
}

// The luma of the source (any size) at the relative position of pixel (x, y) of an image of
// `size`.
static inline float film_grain_generator_luma(VNTR_TEX2D_IN source, int2 size, int x, int y) {
  return film_grain_generator_luma_of(
      vntr_sample_bilinear(source, vntr_position_in(source, size, x, y)));
}

// Source texels of a row that a run's samples may read from one cache.
#define FILM_GRAIN_GENERATOR_SPAN 32

// The lumas of the run from pixel (x0, y), each film_grain_generator_luma's. The run's samples
// share their two source rows, which are read once over the run's span when it fits the cache
// (the same texels, interpolated in the same order).
static inline void film_grain_generator_lumas(VNTR_TEX2D_IN source, int2 size, int x0, int y,
                                              float* lumas) {
  const int sw = vntr_tex_width(source);
  const int first = (int)floor(vntr_resample_position(x0, size.x, sw));
  const int last =
      (int)floor(vntr_resample_position(x0 + VNTR_GRAIN_GENERATOR_RUN - 1, size.x, sw)) + 1;
  if (last - first >= FILM_GRAIN_GENERATOR_SPAN) {
    for (int i = 0; i < VNTR_GRAIN_GENERATOR_RUN; ++i) {
      lumas[i] = film_grain_generator_luma(source, size, x0 + i, y);
    }
    return;
  }
  const float py = vntr_resample_position(y, size.y, vntr_tex_height(source));
  const float by = floor(py);
  const float fy = py - by;
  const int y0 = (int)by;
  float4 top[FILM_GRAIN_GENERATOR_SPAN], bottom[FILM_GRAIN_GENERATOR_SPAN];
  for (int i = 0; i <= last - first; ++i) {
    top[i] = vntr_tex_read_clamped(source, first + i, y0);
    bottom[i] = vntr_tex_read_clamped(source, first + i, y0 + 1);
  }
  for (int i = 0; i < VNTR_GRAIN_GENERATOR_RUN; ++i) {
    const float px = vntr_resample_position(x0 + i, size.x, sw);
    const float bx = floor(px);
    const float fx = px - bx;
    const int k = (int)bx - first;
    lumas[i] = film_grain_generator_luma_of(
        mix(mix(top[k], top[k + 1], fx), mix(bottom[k], bottom[k + 1], fx), fy));
  }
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
    film_grain_generator_lumas(source, size, x0, y, lumas);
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
