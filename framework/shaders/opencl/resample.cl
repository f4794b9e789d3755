// Resampling of the whole source to the destination's size.
#include "shared/resample.h"

static inline float4 resample_fetch(read_only image2d_t source, int x, int y) {
  return read_imagef(source, (int2)(clamp(x, 0, get_image_width(source) - 1),
                                    clamp(y, 0, get_image_height(source) - 1)));
}

// The source position of destination pixel (x, y).
static inline float2 resample_position(read_only image2d_t source,
                                       write_only image2d_t destination, int x, int y) {
  return (float2)(vntr_resample_position(x, get_image_width(destination),
                                         get_image_width(source)),
                  vntr_resample_position(y, get_image_height(destination),
                                         get_image_height(source)));
}

static inline float4 resample_cubic(read_only image2d_t source, float2 p, int smooth) {
  const int x0 = (int)floor(p.x) - 1;
  const int y0 = (int)floor(p.y) - 1;
  float4 sum = (float4)(0.0f);
  for (int j = 0; j < 4; ++j) {
    const float wy = vntr_cubic_weight(p.y - (float)(y0 + j), smooth);
    float4 row = (float4)(0.0f);
    for (int i = 0; i < 4; ++i) {
      row += vntr_cubic_weight(p.x - (float)(x0 + i), smooth) * resample_fetch(source, x0 + i, y0 + j);
    }
    sum += wy * row;
  }
  return sum;
}

#define RESAMPLE_PROLOGUE                                                            \
  const int x = get_global_id(0);                                                    \
  const int y = get_global_id(1);                                                    \
  if (x >= get_image_width(destination) || y >= get_image_height(destination)) return; \
  const float2 p = resample_position(source, destination, x, y)

__kernel void kernel_bilinear(read_only image2d_t source, write_only image2d_t destination) {
  RESAMPLE_PROLOGUE;
  const float2 base = floor(p);
  const float2 f = p - base;
  const int x0 = (int)base.x;
  const int y0 = (int)base.y;
  const float4 top = mix(resample_fetch(source, x0, y0), resample_fetch(source, x0 + 1, y0), f.x);
  const float4 bottom =
      mix(resample_fetch(source, x0, y0 + 1), resample_fetch(source, x0 + 1, y0 + 1), f.x);
  write_imagef(destination, (int2)(x, y), mix(top, bottom, f.y));
}

__kernel void kernel_bicubic(read_only image2d_t source, write_only image2d_t destination) {
  RESAMPLE_PROLOGUE;
  write_imagef(destination, (int2)(x, y), resample_cubic(source, p, 0));
}

__kernel void kernel_smooth_bicubic(read_only image2d_t source,
                                    write_only image2d_t destination) {
  RESAMPLE_PROLOGUE;
  write_imagef(destination, (int2)(x, y), resample_cubic(source, p, 1));
}

// The area-weighted mean of the source pixels under the destination pixel's footprint.
__kernel void kernel_box_average(read_only image2d_t source, write_only image2d_t destination) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = get_image_width(destination);
  const int height = get_image_height(destination);
  if (x >= width || y >= height) return;
  const float sx = (float)get_image_width(source) / (float)width;
  const float sy = (float)get_image_height(source) / (float)height;
  const float2 begin = (float2)((float)x * sx, (float)y * sy);
  const float2 end = (float2)((float)(x + 1) * sx, (float)(y + 1) * sy);
  float4 sum = (float4)(0.0f);
  float total = 0.0f;
  for (int j = (int)floor(begin.y); j < (int)ceil(end.y); ++j) {
    const float wy = vntr_box_overlap(begin.y, end.y, j);
    for (int i = (int)floor(begin.x); i < (int)ceil(end.x); ++i) {
      const float w = wy * vntr_box_overlap(begin.x, end.x, i);
      sum += w * resample_fetch(source, i, j);
      total += w;
    }
  }
  write_imagef(destination, (int2)(x, y), total > 0.0f ? sum / total : sum);
}
