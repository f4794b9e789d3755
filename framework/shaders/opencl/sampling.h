#pragma once

#include "shared/lut3d.h"
#include "shared/resample.h"

// Texture access. Device code reaches a texture only through what this section declares, so
// the storage behind a texture (an image today) can change here alone.
//
// Parameter types, used as `VNTR_TEX2D_IN source`:
#define VNTR_TEX2D_IN read_only image2d_t
#define VNTR_TEX2D_OUT write_only image2d_t
#define VNTR_TEX3D_IN read_only image3d_t
#define VNTR_TEX3D_OUT write_only image3d_t

// Sizes in texels; vntr_tex_size gives (width, height).
#define vntr_tex_width(t) ((int)get_image_width(t))
#define vntr_tex_height(t) ((int)get_image_height(t))
#define vntr_tex_depth(t) ((int)get_image_depth(t))
#define vntr_tex_size(t) ((int2)(vntr_tex_width(t), vntr_tex_height(t)))

// Texel reads and writes at integer coordinates inside the texture. Normalised and float
// formats read as float4, the 32-bit unsigned format through vntr_tex_read_ui.
#define vntr_tex_read(t, p) read_imagef((t), (int2)(p))
#define vntr_tex_read_ui(t, p) read_imageui((t), (int2)(p))
#define vntr_tex_read3(t, p) read_imagef((t), (int4)(p))
#define vntr_tex_write(t, p, v) write_imagef((t), (int2)(p), (float4)(v))
#define vntr_tex_write3(t, p, v) write_imagef((t), (int4)(p), (float4)(v))

// The texel at (x, y) with both coordinates clamped to the texture.
#define vntr_tex_read_clamped(t, x, y)                                   \
  vntr_tex_read((t), (int2)(clamp((int)(x), 0, vntr_tex_width(t) - 1), \
                            clamp((int)(y), 0, vntr_tex_height(t) - 1)))

// Sampled reads with the hardware convention: texel i covers [i, i + 1) (its centre is
// i + 0.5) in unnormalised coordinates, [i / n, (i + 1) / n) in normalised ones.
__constant sampler_t vntr_nearest_clamp =
    CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_CLAMP_TO_EDGE | CLK_FILTER_NEAREST;
__constant sampler_t vntr_linear_clamp =
    CLK_NORMALIZED_COORDS_FALSE | CLK_ADDRESS_CLAMP_TO_EDGE | CLK_FILTER_LINEAR;
__constant sampler_t vntr_nearest_clamp_norm =
    CLK_NORMALIZED_COORDS_TRUE | CLK_ADDRESS_CLAMP_TO_EDGE | CLK_FILTER_NEAREST;
__constant sampler_t vntr_linear_clamp_norm =
    CLK_NORMALIZED_COORDS_TRUE | CLK_ADDRESS_CLAMP_TO_EDGE | CLK_FILTER_LINEAR;
__constant sampler_t vntr_linear_mirror_norm =
    CLK_NORMALIZED_COORDS_TRUE | CLK_ADDRESS_MIRRORED_REPEAT | CLK_FILTER_LINEAR;

#define vntr_tex_sample_nearest(t, p) read_imagef((t), vntr_nearest_clamp, (float2)(p))
#define vntr_tex_sample_linear(t, p) read_imagef((t), vntr_linear_clamp, (float2)(p))
#define vntr_tex_sample_nearest_norm(t, uv) read_imagef((t), vntr_nearest_clamp_norm, (float2)(uv))
#define vntr_tex_sample_linear_norm(t, uv) read_imagef((t), vntr_linear_clamp_norm, (float2)(uv))
#define vntr_tex_sample_linear_mirror(t, uv) read_imagef((t), vntr_linear_mirror_norm, (float2)(uv))

// The one 3D table lookup (interpolation in shared/lut3d.h): the table's value at `rgb`.
#define VNTR_LUT3D_FETCH(x, y, z) vntr_tex_read3(vntr_lut, (int4)((x), (y), (z), 0))
static inline float4 vntr_lut3d_lookup(VNTR_TEX3D_IN vntr_lut, float3 rgb) {
  float4 value;
  VNTR_LUT_TRILINEAR(value, rgb, vntr_tex_width(vntr_lut), VNTR_LUT3D_FETCH);
  return value;
}

// Bicubic and bilinear sampling at a source position in texel units, built on the texel
// reads above: Catmull-Rom (smooth 0) or B-spline (smooth 1) weights, edges clamped.

static inline float4 vntr_sample_cubic(VNTR_TEX2D_IN source, float2 p, int smooth) {
  const int x0 = (int)floor(p.x) - 1;
  const int y0 = (int)floor(p.y) - 1;
  float4 sum = (float4)(0.0f);
  for (int j = 0; j < 4; ++j) {
    const float wy = vntr_cubic_weight(p.y - (float)(y0 + j), smooth);
    float4 row = (float4)(0.0f);
    for (int i = 0; i < 4; ++i) {
      row += vntr_cubic_weight(p.x - (float)(x0 + i), smooth) *
             vntr_tex_read_clamped(source, x0 + i, y0 + j);
    }
    sum += wy * row;
  }
  return sum;
}

static inline float4 vntr_sample_bilinear(VNTR_TEX2D_IN source, float2 p) {
  const float2 base = floor(p);
  const float2 f = p - base;
  const int x0 = (int)base.x;
  const int y0 = (int)base.y;
  const float4 top = mix(vntr_tex_read_clamped(source, x0, y0),
                         vntr_tex_read_clamped(source, x0 + 1, y0), f.x);
  const float4 bottom = mix(vntr_tex_read_clamped(source, x0, y0 + 1),
                            vntr_tex_read_clamped(source, x0 + 1, y0 + 1), f.x);
  return mix(top, bottom, f.y);
}

// The position in `source` of pixel (x, y) of an image of size `size` (centres aligned).
static inline float2 vntr_position_in(VNTR_TEX2D_IN source, int2 size, int x, int y) {
  return (float2)(vntr_resample_position(x, size.x, vntr_tex_width(source)),
                  vntr_resample_position(y, size.y, vntr_tex_height(source)));
}
