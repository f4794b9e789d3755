// Resampling of the whole source to the destination's size.
#include "sampling.h"

#define RESAMPLE_PROLOGUE                                                            \
  const int x = get_global_id(0);                                                    \
  const int y = get_global_id(1);                                                    \
  if (x >= vntr_tex_width(destination) || y >= vntr_tex_height(destination)) return; \
  const float2 p = vntr_position_in(source, vntr_tex_size(destination), x, y)

__kernel void kernel_bilinear(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination) {
  RESAMPLE_PROLOGUE;
  vntr_tex_write(destination, (int2)(x, y), vntr_sample_bilinear(source, p));
}

__kernel void kernel_bicubic(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination) {
  RESAMPLE_PROLOGUE;
  vntr_tex_write(destination, (int2)(x, y), vntr_sample_cubic(source, p, 0));
}

__kernel void kernel_smooth_bicubic(VNTR_TEX2D_IN source,
                                    VNTR_TEX2D_OUT destination) {
  RESAMPLE_PROLOGUE;
  vntr_tex_write(destination, (int2)(x, y), vntr_sample_cubic(source, p, 1));
}

// The area-weighted mean of the source pixels under the destination pixel's footprint.
__kernel void kernel_box_average(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = vntr_tex_width(destination);
  const int height = vntr_tex_height(destination);
  if (x >= width || y >= height) return;
  const float sx = (float)vntr_tex_width(source) / (float)width;
  const float sy = (float)vntr_tex_height(source) / (float)height;
  const float2 begin = (float2)((float)x * sx, (float)y * sy);
  const float2 end = (float2)((float)(x + 1) * sx, (float)(y + 1) * sy);
  float4 sum = (float4)(0.0f);
  float total = 0.0f;
  for (int j = (int)floor(begin.y); j < (int)ceil(end.y); ++j) {
    const float wy = vntr_box_overlap(begin.y, end.y, j);
    for (int i = (int)floor(begin.x); i < (int)ceil(end.x); ++i) {
      const float w = wy * vntr_box_overlap(begin.x, end.x, i);
      sum += w * vntr_tex_read_clamped(source, i, j);
      total += w;
    }
  }
  vntr_tex_write(destination, (int2)(x, y), total > 0.0f ? sum / total : sum);
}
