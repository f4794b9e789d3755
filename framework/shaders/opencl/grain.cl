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

// The sums of the grain's rows cy - 1, cy and cy + 1 in the n columns from x0 (clamped to the
// texture), read four texels at a time where eight columns from x0 lie inside it.
static inline void grain_columns(VNTR_TEX2D_IN grain, int x0, int cy, int n, float4* columns) {
  const int2 gs = vntr_tex_size(grain);
  if (n <= 8 && x0 >= 0 && x0 + 8 <= gs.x && cy >= 1 && cy + 1 < gs.y) {
    for (int i = 0; i < 8; i += 4) {
      const float16 sum = vntr_tex_read4(grain, (int2)(x0 + i, cy - 1)) +
                          vntr_tex_read4(grain, (int2)(x0 + i, cy)) +
                          vntr_tex_read4(grain, (int2)(x0 + i, cy + 1));
      columns[i] = sum.s0123;
      columns[i + 1] = sum.s4567;
      columns[i + 2] = sum.s89ab;
      columns[i + 3] = sum.scdef;
    }
    return;
  }
  for (int j = 0; j < n; ++j) {
    columns[j] = vntr_tex_read_clamped(grain, x0 + j, cy - 1) +
                 vntr_tex_read_clamped(grain, x0 + j, cy) +
                 vntr_tex_read_clamped(grain, x0 + j, cy + 1);
  }
}

// grain_at of the four pixels from p along the row, as float16 lanes, up to rounding: each
// column of the run's three grain rows is summed once and each box adds its three columns. A
// run spanning more columns sums each box.
static inline float16 grain_at4(VNTR_TEX2D_IN grain, int2 size, int2 p, float scale) {
  const int2 gs = vntr_tex_size(grain);
  const float4 qx =
      vntr_grain_coordinate((float)p.x + (float4)(0.0f, 1.0f, 2.0f, 3.0f), size.x, gs.x, scale);
  const float qy = vntr_grain_coordinate((float)p.y, size.y, gs.y, scale);
  const int4 cx = convert_int4(floor(qx));
  if (cx.w - cx.x + 3 > GRAIN_BOX_SPAN) {
    return (float16)(grain_box3(grain, (float2)(qx.x, qy)), grain_box3(grain, (float2)(qx.y, qy)),
                     grain_box3(grain, (float2)(qx.z, qy)), grain_box3(grain, (float2)(qx.w, qy)));
  }
  float4 columns[GRAIN_BOX_SPAN];
  grain_columns(grain, cx.x - 1, (int)floor(qy), cx.w - cx.x + 3, columns);
  const int4 at = cx - cx.x;
  return (float16)(columns[at.x] + columns[at.x + 1] + columns[at.x + 2],
                   columns[at.y] + columns[at.y + 1] + columns[at.y + 2],
                   columns[at.z] + columns[at.z + 1] + columns[at.z + 2],
                   columns[at.w] + columns[at.w + 1] + columns[at.w + 2]) /
         9.0f;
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
    const float16 grain = grain_at4(grainTexture, size, first, scale);
    const float4 mask = vntr_overscan_mask4_at(overscan_mask, size, first).s048c;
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
