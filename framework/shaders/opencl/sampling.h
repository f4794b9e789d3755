#pragma once

#include "shared/lut3d.h"
#include "shared/resample.h"
#include "shared/texture_header.h"

// Texture access. Device code reaches a texture only through what this section declares, so
// the storage behind a texture can change here alone: an image, or with VNTR_TEX_BUFFERS (set
// by the back end for buffer storage) a buffer holding a VNTR_TextureHeader and its texels.
//
// Parameter types, used as `VNTR_TEX2D_IN source`; sizes in texels (vntr_tex_size gives
// (width, height)); texel reads and writes at integer coordinates inside the texture
// (normalised and float formats read as float4, the 32-bit unsigned format through
// vntr_tex_read_ui); sampled reads with the hardware convention: texel i covers [i, i + 1)
// (its centre is i + 0.5) in unnormalised coordinates, [i / n, (i + 1) / n) in normalised
// ones, clamped to the edge or mirrored. vntr_tex_read4 / vntr_tex_write4 move the four texels
// from p along the row as one float16 (all four inside the texture). Where
// vntr_tex_reads_float(t) holds, a loop may read a row without the texel-format dispatch and
// the address arithmetic of every read (plain loads on buffers): `VNTR_TEX_ROW r =
// vntr_tex_row(t, y)`, then vntr_tex_row_read4(t, r, x) equals vntr_tex_read4(t, (x, y)) and
// vntr_tex_row_read(t, r, x) equals vntr_tex_read(t, (x, y)). vntr_tex_aliases(a, b) holds
// when a and b are known to be one texture (a launch in place); on images it never holds, so
// a kernel that skips writes in place still writes every texel there.
#ifdef VNTR_TEX_BUFFERS

typedef VNTR_TextureHeader vntr_tex2d;
typedef VNTR_TextureHeader vntr_tex3d;
#define VNTR_TEX2D_IN __global const vntr_tex2d*
#define VNTR_TEX2D_OUT __global vntr_tex2d*
#define VNTR_TEX3D_IN __global const vntr_tex3d*
#define VNTR_TEX3D_OUT __global vntr_tex3d*

#define vntr_tex_width(t) ((t)->width)
#define vntr_tex_height(t) ((t)->height)
#define vntr_tex_depth(t) ((t)->depth)

#define VNTR_TEX_DATA(t, type) ((__global const type*)((__global const uchar*)(t) + \
                                                       kVntrTextureDataOffset))
#define VNTR_TEX_DATA_OUT(t, type) ((__global type*)((__global uchar*)(t) + \
                                                     kVntrTextureDataOffset))

static inline float4 vntr_buffer_texel_r(float r) { return (float4)(r, 0.0f, 0.0f, 1.0f); }

// The texel at index i of a texture in a format other than RGBA float.
static inline float4 vntr_buffer_load_other(__global const VNTR_TextureHeader* t, size_t i) {
  const int one = t->channels == 1;
  switch (t->format) {
    case kVntrTexelHalf:
      return one ? vntr_buffer_texel_r(vload_half(i, VNTR_TEX_DATA(t, half)))
                 : vload_half4(i, VNTR_TEX_DATA(t, half));
    case kVntrTexelUnorm8:
      return one ? vntr_buffer_texel_r((float)VNTR_TEX_DATA(t, uchar)[i] / 255.0f)
                 : convert_float4(vload4(i, VNTR_TEX_DATA(t, uchar))) / 255.0f;
    case kVntrTexelUnorm16:
      return one ? vntr_buffer_texel_r((float)VNTR_TEX_DATA(t, ushort)[i] / 65535.0f)
                 : convert_float4(vload4(i, VNTR_TEX_DATA(t, ushort))) / 65535.0f;
    case kVntrTexelUInt32:
      return one ? vntr_buffer_texel_r((float)VNTR_TEX_DATA(t, uint)[i])
                 : convert_float4(vload4(i, VNTR_TEX_DATA(t, uint)));
    default:
      return vntr_buffer_texel_r(VNTR_TEX_DATA(t, float)[i]);
  }
}

static inline float4 vntr_buffer_load(__global const VNTR_TextureHeader* t, size_t i) {
  if (t->format == kVntrTexelFloat && t->channels == 4) return vload4(i, VNTR_TEX_DATA(t, float));
  return vntr_buffer_load_other(t, i);
}

static inline uint4 vntr_buffer_load_ui(__global const VNTR_TextureHeader* t, size_t i) {
  if (t->channels == 1) return (uint4)(VNTR_TEX_DATA(t, uint)[i], 0u, 0u, 1u);
  return vload4(i, VNTR_TEX_DATA(t, uint));
}

static inline void vntr_buffer_store_other(__global VNTR_TextureHeader* t, size_t i, float4 v) {
  const int one = t->channels == 1;
  switch (t->format) {
    case kVntrTexelHalf:
      if (one) vstore_half_rte(v.x, i, VNTR_TEX_DATA_OUT(t, half));
      else vstore_half4_rte(v, i, VNTR_TEX_DATA_OUT(t, half));
      return;
    case kVntrTexelUnorm8:
      if (one) VNTR_TEX_DATA_OUT(t, uchar)[i] = convert_uchar_sat_rte(v.x * 255.0f);
      else vstore4(convert_uchar4_sat_rte(v * 255.0f), i, VNTR_TEX_DATA_OUT(t, uchar));
      return;
    case kVntrTexelUnorm16:
      if (one) VNTR_TEX_DATA_OUT(t, ushort)[i] = convert_ushort_sat_rte(v.x * 65535.0f);
      else vstore4(convert_ushort4_sat_rte(v * 65535.0f), i, VNTR_TEX_DATA_OUT(t, ushort));
      return;
    case kVntrTexelUInt32:
      if (one) VNTR_TEX_DATA_OUT(t, uint)[i] = convert_uint_sat_rte(v.x);
      else vstore4(convert_uint4_sat_rte(v), i, VNTR_TEX_DATA_OUT(t, uint));
      return;
    default:
      VNTR_TEX_DATA_OUT(t, float)[i] = v.x;
  }
}

static inline void vntr_buffer_store(__global VNTR_TextureHeader* t, size_t i, float4 v) {
  if (t->format == kVntrTexelFloat && t->channels == 4) {
    vstore4(v, i, VNTR_TEX_DATA_OUT(t, float));
    return;
  }
  vntr_buffer_store_other(t, i, v);
}

static inline size_t vntr_buffer_index(__global const VNTR_TextureHeader* t, int x, int y, int z) {
  return ((size_t)z * (size_t)t->slice) + (size_t)y * (size_t)t->pitch + (size_t)x;
}

#define vntr_tex_read(t, p) \
  vntr_buffer_load((t), vntr_buffer_index((t), ((int2)(p)).x, ((int2)(p)).y, 0))
#define vntr_tex_read_ui(t, p) \
  vntr_buffer_load_ui((t), vntr_buffer_index((t), ((int2)(p)).x, ((int2)(p)).y, 0))
#define vntr_tex_read3(t, p) \
  vntr_buffer_load((t), vntr_buffer_index((t), ((int4)(p)).x, ((int4)(p)).y, ((int4)(p)).z))
#define vntr_tex_write(t, p, v) \
  vntr_buffer_store((t), vntr_buffer_index((t), ((int2)(p)).x, ((int2)(p)).y, 0), (float4)(v))
#define vntr_tex_write3(t, p, v)                                                              \
  vntr_buffer_store((t), vntr_buffer_index((t), ((int4)(p)).x, ((int4)(p)).y, ((int4)(p)).z), \
                    (float4)(v))

static inline float16 vntr_buffer_load4(__global const VNTR_TextureHeader* t, size_t i) {
  if (t->format == kVntrTexelFloat && t->channels == 4) {
    return vload16(0, VNTR_TEX_DATA(t, float) + 4 * i);
  }
  if (t->format == kVntrTexelHalf && t->channels == 4) return vload_half16(0, VNTR_TEX_DATA(t, half) + 4 * i);
  return (float16)(vntr_buffer_load_other(t, i), vntr_buffer_load_other(t, i + 1),
                   vntr_buffer_load_other(t, i + 2), vntr_buffer_load_other(t, i + 3));
}

static inline void vntr_buffer_store4(__global VNTR_TextureHeader* t, size_t i, float16 v) {
  if (t->format == kVntrTexelFloat && t->channels == 4) {
    vstore16(v, 0, VNTR_TEX_DATA_OUT(t, float) + 4 * i);
    return;
  }
  if (t->format == kVntrTexelHalf && t->channels == 4) {
    vstore_half16_rte(v, 0, VNTR_TEX_DATA_OUT(t, half) + 4 * i);
    return;
  }
  vntr_buffer_store_other(t, i, v.s0123);
  vntr_buffer_store_other(t, i + 1, v.s4567);
  vntr_buffer_store_other(t, i + 2, v.s89ab);
  vntr_buffer_store_other(t, i + 3, v.scdef);
}

#define vntr_tex_read4(t, p) \
  vntr_buffer_load4((t), vntr_buffer_index((t), ((int2)(p)).x, ((int2)(p)).y, 0))
#define vntr_tex_reads_float(t) ((t)->format == kVntrTexelFloat && (t)->channels == 4)
#define vntr_tex_aliases(a, b) ((__global const void*)(a) == (__global const void*)(b))
#define VNTR_TEX_ROW __global const float*
#define vntr_tex_row(t, y) (VNTR_TEX_DATA((t), float) + 4 * vntr_buffer_index((t), 0, (y), 0))
#define vntr_tex_row_read4(t, r, x) vload16(0, (r) + 4 * (x))
#define vntr_tex_row_read(t, r, x) vload4((x), (r))
#define vntr_tex_write4(t, p, v) \
  vntr_buffer_store4((t), vntr_buffer_index((t), ((int2)(p)).x, ((int2)(p)).y, 0), (float16)(v))

// Sampled reads in software, as the OpenCL samplers define them.
static inline int vntr_buffer_clamp(int i, int n) { return clamp(i, 0, n - 1); }

static inline float4 vntr_buffer_nearest(__global const VNTR_TextureHeader* t, float2 p) {
  const int x = vntr_buffer_clamp((int)floor(p.x), t->width);
  const int y = vntr_buffer_clamp((int)floor(p.y), t->height);
  return vntr_buffer_load(t, vntr_buffer_index(t, x, y, 0));
}

// Bilinear between texels i0 and i1 (each already inside the texture) with weights a.
static inline float4 vntr_buffer_bilinear(__global const VNTR_TextureHeader* t, int2 i0, int2 i1,
                                          float2 a) {
  const float4 top = mix(vntr_buffer_load(t, vntr_buffer_index(t, i0.x, i0.y, 0)),
                         vntr_buffer_load(t, vntr_buffer_index(t, i1.x, i0.y, 0)), a.x);
  const float4 bottom = mix(vntr_buffer_load(t, vntr_buffer_index(t, i0.x, i1.y, 0)),
                            vntr_buffer_load(t, vntr_buffer_index(t, i1.x, i1.y, 0)), a.x);
  return mix(top, bottom, a.y);
}

static inline float4 vntr_buffer_linear(__global const VNTR_TextureHeader* t, float2 p) {
  const float2 u = p - 0.5f;
  const float2 base = floor(u);
  const int2 i0 = convert_int2(base);
  const int2 size = (int2)(t->width, t->height);
  return vntr_buffer_bilinear(t, clamp(i0, (int2)(0), size - 1),
                              clamp(i0 + 1, (int2)(0), size - 1), u - base);
}

static inline float4 vntr_buffer_linear_mirror(__global const VNTR_TextureHeader* t, float2 uv) {
  const float2 size = (float2)((float)t->width, (float)t->height);
  const float2 folded = fabs(uv - 2.0f * rint(0.5f * uv));
  const float2 u = folded * size - 0.5f;
  const float2 base = floor(u);
  const int2 i0 = convert_int2(base);
  const int2 last = (int2)(t->width, t->height) - 1;
  return vntr_buffer_bilinear(t, max(i0, (int2)(0)), min(i0 + 1, last), u - base);
}

#define vntr_tex_sample_nearest(t, p) vntr_buffer_nearest((t), (float2)(p))
#define vntr_tex_sample_linear(t, p) vntr_buffer_linear((t), (float2)(p))
#define vntr_tex_sample_nearest_norm(t, uv) \
  vntr_buffer_nearest((t), (float2)(uv) * (float2)((float)(t)->width, (float)(t)->height))
#define vntr_tex_sample_linear_norm(t, uv) \
  vntr_buffer_linear((t), (float2)(uv) * (float2)((float)(t)->width, (float)(t)->height))
#define vntr_tex_sample_linear_mirror(t, uv) vntr_buffer_linear_mirror((t), (float2)(uv))

#else

#define VNTR_TEX2D_IN read_only image2d_t
#define VNTR_TEX2D_OUT write_only image2d_t
#define VNTR_TEX3D_IN read_only image3d_t
#define VNTR_TEX3D_OUT write_only image3d_t

#define vntr_tex_width(t) ((int)get_image_width(t))
#define vntr_tex_height(t) ((int)get_image_height(t))
#define vntr_tex_depth(t) ((int)get_image_depth(t))

#define vntr_tex_read(t, p) read_imagef((t), (int2)(p))
#define vntr_tex_read_ui(t, p) read_imageui((t), (int2)(p))
#define vntr_tex_read3(t, p) read_imagef((t), (int4)(p))
#define vntr_tex_write(t, p, v) write_imagef((t), (int2)(p), (float4)(v))
#define vntr_tex_write3(t, p, v) write_imagef((t), (int4)(p), (float4)(v))
#define vntr_tex_read4(t, p)                                                     \
  ((float16)(vntr_tex_read((t), (int2)(p)), vntr_tex_read((t), (int2)(p) + (int2)(1, 0)), \
             vntr_tex_read((t), (int2)(p) + (int2)(2, 0)),                       \
             vntr_tex_read((t), (int2)(p) + (int2)(3, 0))))
#define vntr_tex_reads_float(t) 1
#define vntr_tex_aliases(a, b) 0
#define VNTR_TEX_ROW int
#define vntr_tex_row(t, y) (y)
#define vntr_tex_row_read4(t, r, x) vntr_tex_read4((t), (int2)((x), (r)))
#define vntr_tex_row_read(t, r, x) vntr_tex_read((t), (int2)((x), (r)))
#define vntr_tex_write4(t, p, v)                                        \
  do {                                                                  \
    const float16 vntr_v = (v);                                         \
    vntr_tex_write((t), (int2)(p), vntr_v.s0123);                       \
    vntr_tex_write((t), (int2)(p) + (int2)(1, 0), vntr_v.s4567);        \
    vntr_tex_write((t), (int2)(p) + (int2)(2, 0), vntr_v.s89ab);        \
    vntr_tex_write((t), (int2)(p) + (int2)(3, 0), vntr_v.scdef);        \
  } while (0)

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

#endif

#define vntr_tex_size(t) ((int2)(vntr_tex_width(t), vntr_tex_height(t)))

// The texel at (x, y) with both coordinates clamped to the texture.
#define vntr_tex_read_clamped(t, x, y)                                   \
  vntr_tex_read((t), (int2)(clamp((int)(x), 0, vntr_tex_width(t) - 1), \
                            clamp((int)(y), 0, vntr_tex_height(t) - 1)))

// The one 3D table lookup (interpolation in shared/lut3d.h): the table's value at `rgb`,
// always inlined. A buffer of float texels is read with plain loads, without the format
// dispatch of every texel read.
#define VNTR_LUT3D_FETCH(x, y, z) vntr_tex_read3(vntr_lut, (int4)((x), (y), (z), 0))
#ifdef VNTR_TEX_BUFFERS
#define VNTR_LUT3D_FETCH_FLOAT(x, y, z) vload4(vntr_buffer_index(vntr_lut, (x), (y), (z)), vntr_texels)
#endif
VNTR_INLINE float4 vntr_lut3d_lookup(VNTR_TEX3D_IN vntr_lut, float3 rgb) {
  float4 value;
#ifdef VNTR_TEX_BUFFERS
  if (vntr_tex_reads_float(vntr_lut)) {
    __global const float* vntr_texels = VNTR_TEX_DATA(vntr_lut, float);
    VNTR_LUT_TRILINEAR(value, rgb, vntr_tex_width(vntr_lut), VNTR_LUT3D_FETCH_FLOAT);
    return value;
  }
#endif
  VNTR_LUT_TRILINEAR(value, rgb, vntr_tex_width(vntr_lut), VNTR_LUT3D_FETCH);
  return value;
}

#ifdef VNTR_TEX_BUFFERS
// The interpolation cells of four pixels' colours (the xyz lanes of a float16) in a buffer of float
// texels: each pixel's texel index of its lower corner, the index steps to its upper texels along
// x, y and z, and the weights of the upper texels spread over the pixel's four lanes.
typedef struct {
  int4 base, dx, dy, dz;
  float16 fx, fy, fz;
} vntr_lut3d_cells4;

VNTR_INLINE vntr_lut3d_cells4 vntr_lut3d_cells4_of(VNTR_TEX3D_IN vntr_lut, float16 c) {
  const int n = vntr_tex_width(vntr_lut);
  const float16 position = fmin(fmax(c, 0.0f), 1.0f) * (float)(n - 1);  // vntr_lut_position
  const int16 a = min(convert_int16(position), (int16)(n > 1 ? n - 2 : 0));  // vntr_lut_cell
  const float16 f = n > 1 ? position - convert_float16(a) : (float16)(0.0f);  // vntr_lut_weight
  const int16 stride = (int16)(1, vntr_lut->pitch, vntr_lut->slice, 0, 1, vntr_lut->pitch, vntr_lut->slice, 0, 1,
                               vntr_lut->pitch, vntr_lut->slice, 0, 1, vntr_lut->pitch, vntr_lut->slice, 0);
  const int16 lower = a * stride, step = (min(a + 1, (int16)(n - 1)) - a) * stride;
  vntr_lut3d_cells4 cells;
  cells.base = lower.s048c + lower.s159d + lower.s26ae;
  cells.dx = step.s048c;
  cells.dy = step.s159d;
  cells.dz = step.s26ae;
  cells.fx = f.s000044448888cccc;
  cells.fy = f.s111155559999dddd;
  cells.fz = f.s22226666aaaaeeee;
  return cells;
}

// The trilinear blends of the four pixels of `cells` in the float texels of a table laid out as
// the one the cells were found in.
VNTR_INLINE float16 vntr_lut3d_blend4(__global const float* texels, const vntr_lut3d_cells4 cells) {
  const int4 base = cells.base, dx = cells.dx, dy = cells.dy, dz = cells.dz;
#define VNTR_LUT3D_FETCH4(d)                                                                    \
  (float16)(vload4(base.s0 + (d).s0, texels), vload4(base.s1 + (d).s1, texels),                 \
            vload4(base.s2 + (d).s2, texels), vload4(base.s3 + (d).s3, texels))
  const float16 x00 = mix(VNTR_LUT3D_FETCH4((int4)(0)), VNTR_LUT3D_FETCH4(dx), cells.fx);
  const float16 x10 = mix(VNTR_LUT3D_FETCH4(dy), VNTR_LUT3D_FETCH4(dy + dx), cells.fx);
  const float16 x01 = mix(VNTR_LUT3D_FETCH4(dz), VNTR_LUT3D_FETCH4(dz + dx), cells.fx);
  const float16 x11 = mix(VNTR_LUT3D_FETCH4(dz + dy), VNTR_LUT3D_FETCH4(dz + dy + dx), cells.fx);
#undef VNTR_LUT3D_FETCH4
  return mix(mix(x00, x10, cells.fy), mix(x01, x11, cells.fy), cells.fz);
}

// Whether table `t` is a buffer of float texels laid out as `t0` (size and pitches), so that
// cells found in `t0` serve it.
#define VNTR_LUT3D_ALIKE(t, t0)                                                                         \
  (vntr_tex_reads_float(t) && (t)->width == (t0)->width && (t)->height == (t0)->height &&               \
   (t)->depth == (t0)->depth && (t)->pitch == (t0)->pitch && (t)->slice == (t0)->slice)
#endif

// The table's values at the colours of four pixels (the xyz lanes of `c`), as one float16.
// For a buffer of float texels the four cells, weights and texel indices are found as vectors
// and the blends run on the four pixels at once.
VNTR_INLINE float16 vntr_lut3d_lookup4(VNTR_TEX3D_IN vntr_lut, float16 c) {
#ifdef VNTR_TEX_BUFFERS
  if (vntr_tex_reads_float(vntr_lut)) {
    return vntr_lut3d_blend4(VNTR_TEX_DATA(vntr_lut, float), vntr_lut3d_cells4_of(vntr_lut, c));
  }
#endif
  return (float16)(vntr_lut3d_lookup(vntr_lut, c.s012), vntr_lut3d_lookup(vntr_lut, c.s456),
                   vntr_lut3d_lookup(vntr_lut, c.s89a), vntr_lut3d_lookup(vntr_lut, c.scde));
}

// The values of two tables at the colours of four pixels, in v[0..1] as vntr_lut3d_lookup4 gives
// them. Buffers of float texels laid out alike share the four cells.
VNTR_INLINE void vntr_lut3d_lookup2x4(VNTR_TEX3D_IN t0, VNTR_TEX3D_IN t1, float16 c, float16* v) {
#ifdef VNTR_TEX_BUFFERS
  if (VNTR_LUT3D_ALIKE(t0, t0) && VNTR_LUT3D_ALIKE(t1, t0)) {
    const vntr_lut3d_cells4 cells = vntr_lut3d_cells4_of(t0, c);
    v[0] = vntr_lut3d_blend4(VNTR_TEX_DATA(t0, float), cells);
    v[1] = vntr_lut3d_blend4(VNTR_TEX_DATA(t1, float), cells);
    return;
  }
#endif
  v[0] = vntr_lut3d_lookup4(t0, c);
  v[1] = vntr_lut3d_lookup4(t1, c);
}

// The values at `rgb` of two tables, in v[0..1]. Buffers of float texels laid out alike (size and
// pitches) share one interpolation cell and its texel indices.
VNTR_INLINE void vntr_lut3d_lookup2(VNTR_TEX3D_IN t0, VNTR_TEX3D_IN t1, float3 rgb, float4* v) {
#ifdef VNTR_TEX_BUFFERS
  if (VNTR_LUT3D_ALIKE(t0, t0) && VNTR_LUT3D_ALIKE(t1, t0)) {
    VNTR_LUT_CELL(vntr_a, vntr_b, vntr_f, rgb, vntr_tex_width(t0));
    const size_t vntr_pitch = t0->pitch, vntr_slice = t0->slice;
#define VNTR_LUT3D_FETCH_AT(x, y, z) \
  vload4((size_t)(z) * vntr_slice + (size_t)(y) * vntr_pitch + (size_t)(x), vntr_texels)
#define VNTR_LUT3D_BLEND_OF(i, t)                                        \
  do {                                                                   \
    __global const float* vntr_texels = VNTR_TEX_DATA((t), float);       \
    VNTR_LUT_BLEND(v[i], vntr_a, vntr_b, vntr_f, VNTR_LUT3D_FETCH_AT);   \
  } while (0)
    VNTR_LUT3D_BLEND_OF(0, t0);
    VNTR_LUT3D_BLEND_OF(1, t1);
#undef VNTR_LUT3D_BLEND_OF
#undef VNTR_LUT3D_FETCH_AT
    return;
  }
#endif
  v[0] = vntr_lut3d_lookup(t0, rgb);
  v[1] = vntr_lut3d_lookup(t1, rgb);
}

// Bicubic and bilinear sampling at a source position in texel units, built on the texel
// reads above: Catmull-Rom (smooth 0) or B-spline (smooth 1) weights, edges clamped.

// The x weights are found once per sample; a row whose four taps lie inside the source is read
// as one window of four texels.
static inline float4 vntr_sample_cubic(VNTR_TEX2D_IN source, float2 p, int smooth) {
  const int x0 = (int)floor(p.x) - 1;
  const int y0 = (int)floor(p.y) - 1;
  const int inside = x0 >= 0 && x0 + 4 <= vntr_tex_width(source);
  float wx[4];
  for (int i = 0; i < 4; ++i) wx[i] = vntr_cubic_weight(p.x - (float)(x0 + i), smooth);
  float4 sum = (float4)(0.0f);
  for (int j = 0; j < 4; ++j) {
    const float wy = vntr_cubic_weight(p.y - (float)(y0 + j), smooth);
    const int y = clamp(y0 + j, 0, vntr_tex_height(source) - 1);
    const float16 texels = inside ? vntr_tex_read4(source, (int2)(x0, y))
                                  : (float16)(vntr_tex_read_clamped(source, x0, y),
                                              vntr_tex_read_clamped(source, x0 + 1, y),
                                              vntr_tex_read_clamped(source, x0 + 2, y),
                                              vntr_tex_read_clamped(source, x0 + 3, y));
    float4 row = (float4)(0.0f);
    row += wx[0] * texels.s0123;
    row += wx[1] * texels.s4567;
    row += wx[2] * texels.s89ab;
    row += wx[3] * texels.scdef;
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
