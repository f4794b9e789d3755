#pragma once

#include "shared/resample.h"

// Device-only image sampling shared by the resampling, blending and edge functions:
// texel reads clamped to the image and Catmull-Rom / B-spline bicubic sampling at a
// source position in texel units.

static inline float4 vntr_fetch_clamped(read_only image2d_t source, int x, int y) {
  return read_imagef(source, (int2)(clamp(x, 0, get_image_width(source) - 1),
                                    clamp(y, 0, get_image_height(source) - 1)));
}

static inline float4 vntr_sample_cubic(read_only image2d_t source, float2 p, int smooth) {
  const int x0 = (int)floor(p.x) - 1;
  const int y0 = (int)floor(p.y) - 1;
  float4 sum = (float4)(0.0f);
  for (int j = 0; j < 4; ++j) {
    const float wy = vntr_cubic_weight(p.y - (float)(y0 + j), smooth);
    float4 row = (float4)(0.0f);
    for (int i = 0; i < 4; ++i) {
      row += vntr_cubic_weight(p.x - (float)(x0 + i), smooth) * vntr_fetch_clamped(source, x0 + i, y0 + j);
    }
    sum += wy * row;
  }
  return sum;
}

static inline float4 vntr_sample_bilinear(read_only image2d_t source, float2 p) {
  const float2 base = floor(p);
  const float2 f = p - base;
  const int x0 = (int)base.x;
  const int y0 = (int)base.y;
  const float4 top = mix(vntr_fetch_clamped(source, x0, y0), vntr_fetch_clamped(source, x0 + 1, y0), f.x);
  const float4 bottom =
      mix(vntr_fetch_clamped(source, x0, y0 + 1), vntr_fetch_clamped(source, x0 + 1, y0 + 1), f.x);
  return mix(top, bottom, f.y);
}

// The position in `source` of pixel (x, y) of an image of size `size` (centres aligned).
static inline float2 vntr_position_in(read_only image2d_t source, int2 size, int x, int y) {
  return (float2)(vntr_resample_position(x, size.x, get_image_width(source)),
                  vntr_resample_position(y, size.y, get_image_height(source)));
}
