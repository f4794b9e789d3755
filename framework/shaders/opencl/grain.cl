// The film grain resampler and the scan grain (shared/grain.h).
#include "effect_sampling.h"
#include "shared/grain.h"

// The grain texture's 3x3 box average around position p (texel units), clamped to it.
static inline float4 grain_box3(VNTR_TEX2D_IN grain, float2 p) {
  const int cx = (int)floor(p.x);
  const int cy = (int)floor(p.y);
  float4 sum = (float4)(0.0f);
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) sum += vntr_tex_read_clamped(grain, cx + i, cy + j);
  return sum / 9.0f;
}

// The averaged grain at pixel p of an image of `size`.
static inline float4 grain_at(VNTR_TEX2D_IN grain, int2 size, int2 p, float scale) {
  const int2 gs = vntr_tex_size(grain);
  return grain_box3(grain, vntr_grain_position(p.x, p.y, size.x, size.y, gs.x, gs.y, scale));
}

// Grain columns a run of four pixels may span for grain_at4 to sum each once.
#define GRAIN_BOX_SPAN 16

// grain_at of the four pixels from p along the row, as float16 lanes, up to rounding: each
// column of the run's three grain rows is summed once and added to the boxes holding it. A
// run spanning more columns sums each box.
static inline float16 grain_at4(VNTR_TEX2D_IN grain, int2 size, int2 p, float scale) {
  const int2 gs = vntr_tex_size(grain);
  float2 q[4];
  for (int i = 0; i < 4; ++i) {
    q[i] = vntr_grain_position(p.x + i, p.y, size.x, size.y, gs.x, gs.y, scale);
  }
  const int4 cx = convert_int4(floor((float4)(q[0].x, q[1].x, q[2].x, q[3].x)));
  if (cx.w - cx.x + 3 > GRAIN_BOX_SPAN) {
    return (float16)(grain_box3(grain, q[0]), grain_box3(grain, q[1]), grain_box3(grain, q[2]),
                     grain_box3(grain, q[3]));
  }
  const int cy = (int)floor(q[0].y);
  float16 sum = 0.0f;
  for (int j = cx.x - 1; j <= cx.w + 1; ++j) {
    const float4 column = vntr_tex_read_clamped(grain, j, cy - 1) +
                          vntr_tex_read_clamped(grain, j, cy) +
                          vntr_tex_read_clamped(grain, j, cy + 1);
    const int4 holds = cx >= j - 1 && cx <= j + 1;
    sum += select((float16)(0.0f), (float16)(column, column, column, column),
                  (int16)(holds.xxxx, holds.yyyy, holds.zzzz, holds.wwww));
  }
  return sum / 9.0f;
}

// The source holds the softened image at the destination's size (read at the texel written).
// Four pixels along a row per work item, their blend as float16 lanes (the last of a row may
// hold fewer, computed one by one).
__kernel void kernel_film_grain_resampler(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                          VNTR_TEX2D_IN grainTexture, float scale, float amount,
                                          float shadows, float midtones, float highlights,
                                          VNTR_TEX2D_IN overscan_mask) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const int2 size = (int2)(width, vntr_tex_height(destination));
  if (first.x + 4 <= width) {
    const int2 p1 = first + (int2)(1, 0), p2 = first + (int2)(2, 0), p3 = first + (int2)(3, 0);
    const float16 grain = grain_at4(grainTexture, size, first, scale);
    const float4 mask = (float4)(vntr_overscan_mask_at(overscan_mask, size, first).x,
                                 vntr_overscan_mask_at(overscan_mask, size, p1).x,
                                 vntr_overscan_mask_at(overscan_mask, size, p2).x,
                                 vntr_overscan_mask_at(overscan_mask, size, p3).x);
    vntr_tex_write4(destination, first,
                    vntr_grain_resampled4(vntr_tex_read4(source, first), grain, mask, amount,
                                          shadows, midtones, highlights));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    const float4 grain = grain_at(grainTexture, size, p, scale);
    vntr_tex_write(destination, p,
                   vntr_grain_resampled(vntr_tex_read(source, p), grain,
                                        vntr_overscan_mask_at(overscan_mask, size, p).x, amount,
                                        shadows, midtones, highlights));
  }
}

__kernel void kernel_scan_grain(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float scale,
                                float amount, float shadows, float midtones, float highlights,
                                float cluster_size, uint colored, float color, float rotation,
                                float _timer) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float4 c = vntr_tex_read(source, p);
  vntr_tex_write(destination, p,
                 vntr_scan_grain_pixel(c, p.x, p.y, scale, amount, shadows, midtones, highlights,
                                       cluster_size, colored ? 1 : 0, color, rotation, _timer));
}
