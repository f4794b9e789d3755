// Procedural film grain on the grain canvas (shared/grain_noise.h).
#include "sampling.h"
#include "shared/color_math.h"
#include "shared/grain_noise.h"

// The luma of the source (any size) at the relative position of pixel (x, y) of an image of
// `size`.
static inline float film_grain_generator_luma(VNTR_TEX2D_IN source, int2 size, int x, int y) {
  return vntr_luma_601(vntr_sample_bilinear(source, vntr_position_in(source, size, x, y)));
}

// Source columns a run may span for film_grain_generator_lumas to read them once.
#define FILM_GRAIN_GENERATOR_SPAN 16

// Each lane's offset along the run.
#define FILM_GRAIN_GENERATOR_LANES (float8)(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f)

// The lumas of the n source texels of row y from column x0 (clamped to the source) into
// `lumas`, read four texels at a time where eight columns from x0 lie inside it.
static inline void film_grain_generator_row_lumas(VNTR_TEX2D_IN source, int x0, int y, int n,
                                                  float* lumas) {
  const int2 ss = vntr_tex_size(source);
  if (n <= 8 && x0 >= 0 && x0 + 8 <= ss.x && y >= 0 && y < ss.y) {
    for (int i = 0; i < 8; i += 4) {
      const float16 t = vntr_tex_read4(source, (int2)(x0 + i, y));
      vstore4(vntr_luma_601_rgb(t.s048c, t.s159d, t.s26ae), 0, lumas + i);
    }
    return;
  }
  for (int j = 0; j < n; ++j) {
    lumas[j] = vntr_luma_601(vntr_tex_read_clamped(source, x0 + j, y));
  }
}

// The lumas of the run of pixels from (x0, y) (px, their x), each film_grain_generator_luma's
// up to rounding: the lumas of the source texels are interpolated instead of their colours.
// Each source texel of the run's two rows is read once; the lanes take their two columns by
// comparison. A run spanning more columns reads each pixel's samples.
static inline float8 film_grain_generator_lumas(VNTR_TEX2D_IN source, int2 size, int x0, int y,
                                                float8 px) {
  const int2 ss = vntr_tex_size(source);
  const float8 sx = (px + 0.5f) * (float)ss.x / (float)size.x - 0.5f;
  const float8 bx = floor(sx);
  const int8 k = convert_int8(bx);
  const int n = k.s7 - k.s0 + 2;
  if (n > FILM_GRAIN_GENERATOR_SPAN) {
    float lumas[VNTR_GRAIN_GENERATOR_RUN];
    for (int i = 0; i < VNTR_GRAIN_GENERATOR_RUN; ++i) {
      lumas[i] = film_grain_generator_luma(source, size, x0 + i, y);
    }
    return vload8(0, lumas);
  }
  const float sy = vntr_resample_position(y, size.y, ss.y);
  const float by = floor(sy);
  const int y0 = (int)by;
  float top[FILM_GRAIN_GENERATOR_SPAN], bottom[FILM_GRAIN_GENERATOR_SPAN];
  film_grain_generator_row_lumas(source, k.s0, y0, n, top);
  film_grain_generator_row_lumas(source, k.s0, y0 + 1, n, bottom);
  float8 top0 = 0.0f, top1 = 0.0f, bottom0 = 0.0f, bottom1 = 0.0f;
  for (int j = 0; j < n; ++j) {
    const int8 left = k == k.s0 + j, right = k + 1 == k.s0 + j;
    top0 = select(top0, (float8)(top[j]), left);
    top1 = select(top1, (float8)(top[j]), right);
    bottom0 = select(bottom0, (float8)(bottom[j]), left);
    bottom1 = select(bottom1, (float8)(bottom[j]), right);
  }
  const float8 fx = sx - bx;
  return mix(mix(top0, top1, fx), mix(bottom0, bottom1, fx), sy - by);
}

// Four texels of grain + 0.5 with alpha 1 from lanes of the channels.
static inline float16 film_grain_generator_texels(float4 r, float4 g, float4 b) {
  return (float16)(r.s0, g.s0, b.s0, 0.5f, r.s1, g.s1, b.s1, 0.5f, r.s2, g.s2, b.s2, 0.5f, r.s3,
                   g.s3, b.s3, 0.5f) +
         0.5f;
}

// Writes grain + 0.5 per channel into the destination for the frame's grain settings
// (vntr_grain_frame). The source gives the luma that mixes the two octaves.
// VNTR_GRAIN_GENERATOR_RUN pixels along a row per work item, their noise as the lanes of a
// float8 (the last run of a row may hold fewer, computed one by one).
__kernel void kernel_film_grain_generator(VNTR_TEX2D_IN source,
                                          VNTR_TEX2D_OUT destination, VNTR_GrainFrame frame) {
  const int x0 = get_global_id(0) * VNTR_GRAIN_GENERATOR_RUN;
  const int y = get_global_id(1);
  const int2 size = vntr_tex_size(destination);
  if (x0 >= size.x || y >= size.y) return;
  if (x0 + VNTR_GRAIN_GENERATOR_RUN <= size.x) {
    const float8 px = (float)x0 + FILM_GRAIN_GENERATOR_LANES;
    const vntr_grain_f8 g = vntr_grain_channels(
        px, (float8)((float)y), film_grain_generator_lumas(source, size, x0, y, px), frame);
    vntr_tex_write4(destination, (int2)(x0, y),
                    film_grain_generator_texels(g.r.s0123, g.g.s0123, g.b.s0123));
    vntr_tex_write4(destination, (int2)(x0 + 4, y),
                    film_grain_generator_texels(g.r.s4567, g.g.s4567, g.b.s4567));
    return;
  }
  for (int x = x0; x < size.x; ++x) {
    const vntr_grain_f g = vntr_grain_channels((float)x, (float)y,
                                               film_grain_generator_luma(source, size, x, y), frame);
    vntr_tex_write(destination, (int2)(x, y), (float4)(g.r + 0.5f, g.g + 0.5f, g.b + 0.5f, 1.0f));
  }
}
