#pragma once

#include "portable.h"

#ifndef __OPENCL_VERSION__
#include <bit>

using std::sin;
using std::cos;
#endif

// 3D gradient noise (Perlin's improved noise with hashed gradients) for the grain
// generators, in [-1, 1] with a mean of 0. Lattice corners are hashed with integer mixing,
// so no permutation table is needed. The grain reads noise at a few heights z over one
// (x, y): the cell of (x, y) (offsets, fades and the hash's x and y terms) is found once,
// the third dimension is added per height.
//
// The noise maths for a float type F with its integer types I and U, their conversions
// TO_I (float to int, truncating) and AS_U (int bits as unsigned), the reinterpretations AS_F
// (unsigned bits as float) and F_BITS (float bits as unsigned), SPLAT (a float in every lane),
// and the names of its cell and channel records: float on both sides and, on the device,
// float8 (the generator's run of VNTR_GRAIN_GENERATOR_RUN pixels a call, which PoCL computes in
// vector registers).
// Every condition is a comparison, which on a vector selects per lane, so both forms give
// the same values.

// The noise's cells and layers always inlined, on the host too, so their records stay in
// registers.
#ifdef __OPENCL_VERSION__
#define VNTR_NOISE_INLINE VNTR_INLINE
#else
#define VNTR_NOISE_INLINE inline __attribute__((always_inline))
#endif

// Pixels along a row per work item of "kernel_film_grain_generator".
#define VNTR_GRAIN_GENERATOR_RUN 8

VNTR_DEVICE vntr_int vntr_noise_to_int(float v) { return (vntr_int)v; }
VNTR_DEVICE vntr_uint vntr_noise_as_uint(vntr_int v) { return (vntr_uint)v; }
#ifdef __OPENCL_VERSION__
VNTR_DEVICE float vntr_noise_as_float(vntr_uint v) { return as_float(v); }
VNTR_DEVICE vntr_uint vntr_noise_bits(float v) { return as_uint(v); }
#else
VNTR_DEVICE float vntr_noise_as_float(vntr_uint v) { return std::bit_cast<float>(v); }
VNTR_DEVICE vntr_uint vntr_noise_bits(float v) { return std::bit_cast<vntr_uint>(v); }
#endif

// The hash's factors for x, y and z.
#define VNTR_NOISE_HASH_X 0x8da6b343u
#define VNTR_NOISE_HASH_Y 0xd8163841u
#define VNTR_NOISE_HASH_Z 0xcb1ab31fu

// One height z of the noise: the hash's folded z terms of the lattice heights below and above
// it (vntr_noise_fold), the offsets from them, and the fade between them.
typedef struct VNTR_GrainHeight {
  vntr_uint hash0, hash1;
  float dz0, dz1, fade;
} VNTR_GrainHeight;

// What the grain's settings and timer give every pixel of a canvas (vntr_grain_frame).
typedef struct VNTR_GrainFrame {
  float cos_rotation, sin_rotation;
  float inv_scale;  // 1 / scale (1 when the scale is not above 0)
  float frequency;  // of the clustered octave: 1 / cluster size (1 when not clustered)
  // Heights of the fine octave's red, green and blue, then the clustered octave's.
  VNTR_GrainHeight heights[6];
  vntr_int colored;
  float color;
} VNTR_GrainFrame;

#define VNTR_GRAIN_NOISE_FUNCTIONS(F, I, U, TO_I, AS_U, AS_F, F_BITS, SPLAT, CELL, CHANNELS)    \
  /* The cell of (x, y): offsets from its corner, their fades, the hash's x and y terms of */   \
  /* its four corners combined and folded.                                                 */   \
  typedef struct {                                                                              \
    F dx, dy, u, v;                                                                             \
    U h00, h10, h01, h11;                                                                       \
  } CELL;                                                                                       \
                                                                                                \
  /* Grain per channel, in [-0.5, 0.5]. */                                                      \
  typedef struct {                                                                              \
    F r, g, b;                                                                                  \
  } CHANNELS;                                                                                   \
                                                                                                \
  /* The first step of the integer mixing, h ^ (h >> 16), which distributes over ^: the    */  \
  /* cell's and the height's terms of a corner are folded apart, each once.                */  \
  VNTR_DEVICE VNTR_OVERLOADABLE U vntr_noise_fold(U h) { return h ^ (h >> 16); }                \
                                                                                                \
  /* The rest of the integer mixing of a corner's folded coordinate terms. */                   \
  VNTR_DEVICE VNTR_OVERLOADABLE U vntr_noise_mix(U h) {                                         \
    h *= 0x7feb352du;                                                                           \
    h ^= h >> 15;                                                                               \
    return h * 0x846ca68bu;                                                                     \
  }                                                                                             \
                                                                                                \
  /* Dot product of the offset (x, y, z) with the gradient the top four bits g of h pick, of */ \
  /* the 12 cube edges (four of them twice): u = x for g < 8, else y; v = y for g < 4, x for */ \
  /* g of 12 or 14, else z; bits 0 and 1 of g negate u and v, flipping their sign bits.      */ \
  VNTR_DEVICE VNTR_OVERLOADABLE F vntr_noise_gradient(U h, F x, F y, F z) {                     \
    const U g = h >> 28;                                                                        \
    const F u = g < 8u ? x : y;                                                                 \
    const F v = g < 4u ? y : ((g & 13u) == 12u ? x : z);                                        \
    return AS_F(F_BITS(u) ^ ((h << 3) & 0x80000000u)) +                                         \
           AS_F(F_BITS(v) ^ ((h << 2) & 0x80000000u));                                          \
  }                                                                                             \
                                                                                                \
  VNTR_DEVICE VNTR_OVERLOADABLE F vntr_noise_fade(F t) {                                        \
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);                                        \
  }                                                                                             \
                                                                                                \
  VNTR_DEVICE VNTR_OVERLOADABLE F vntr_noise_lerp(F a, F b, F t) { return a + (b - a) * t; }    \
                                                                                                \
  VNTR_NOISE_INLINE VNTR_OVERLOADABLE CELL vntr_noise_cell(F x, F y) {                          \
    const F fx = floor(x), fy = floor(y);                                                       \
    const I ix = TO_I(fx), iy = TO_I(fy);                                                       \
    CELL c;                                                                                     \
    c.dx = x - fx;                                                                              \
    c.dy = y - fy;                                                                              \
    c.u = vntr_noise_fade(c.dx);                                                                \
    c.v = vntr_noise_fade(c.dy);                                                                \
    const U x0 = AS_U(ix) * VNTR_NOISE_HASH_X, x1 = x0 + VNTR_NOISE_HASH_X;                     \
    const U y0 = AS_U(iy) * VNTR_NOISE_HASH_Y, y1 = y0 + VNTR_NOISE_HASH_Y;                     \
    c.h00 = vntr_noise_fold(x0 ^ y0);                                                           \
    c.h10 = vntr_noise_fold(x1 ^ y0);                                                           \
    c.h01 = vntr_noise_fold(x0 ^ y1);                                                           \
    c.h11 = vntr_noise_fold(x1 ^ y1);                                                           \
    return c;                                                                                   \
  }                                                                                             \
                                                                                                \
  /* The bilinear layer of the noise over the cell at one lattice height: zh, the hash's */     \
  /* folded z term there, and dz, the offset from it.                                    */     \
  VNTR_NOISE_INLINE VNTR_OVERLOADABLE F vntr_noise_layer(CELL c, vntr_uint zh, F dz) {          \
    const F dx1 = c.dx - 1.0f, dy1 = c.dy - 1.0f;                                               \
    const F row0 = vntr_noise_lerp(                                                             \
        vntr_noise_gradient(vntr_noise_mix(c.h00 ^ zh), c.dx, c.dy, dz),                        \
        vntr_noise_gradient(vntr_noise_mix(c.h10 ^ zh), dx1, c.dy, dz), c.u);                   \
    const F row1 = vntr_noise_lerp(                                                             \
        vntr_noise_gradient(vntr_noise_mix(c.h01 ^ zh), c.dx, dy1, dz),                         \
        vntr_noise_gradient(vntr_noise_mix(c.h11 ^ zh), dx1, dy1, dz), c.u);                    \
    return vntr_noise_lerp(row0, row1, c.v);                                                    \
  }                                                                                             \
                                                                                                \
  /* The noise at (x, y, z) for the cell of (x, y), z given by its height record. */         \
  VNTR_NOISE_INLINE VNTR_OVERLOADABLE F vntr_noise_at(CELL c, VNTR_GrainHeight z) {           \
    return vntr_noise_lerp(vntr_noise_layer(c, z.hash0, SPLAT(z.dz0)),                          \
                           vntr_noise_layer(c, z.hash1, SPLAT(z.dz1)),                          \
                           SPLAT(z.fade));                                                      \
  }                                                                                             \
                                                                                                \
  /* The grain of pixel (px, py) per channel, in [-0.5, 0.5], for the frame's settings f    */  \
  /* (vntr_grain_frame): noise at the pixel position rotated and divided by the scale, the  */  \
  /* timer moving through the third dimension. Two octaves are mixed by `luma`: the fine one */ \
  /* (frequency 1) in the shadows, the clustered one in the lights. Red from the first       */  \
  /* noise; when coloured, green and blue mix noise of their own heights into it by the      */  \
  /* colour amount, else they equal red.                                                     */  \
  VNTR_NOISE_INLINE VNTR_OVERLOADABLE CHANNELS vntr_grain_channels(F px, F py, F luma,          \
                                                                   VNTR_GrainFrame f) {         \
    const F x = (f.cos_rotation * px - f.sin_rotation * py) * f.inv_scale;                      \
    const F y = (f.sin_rotation * px + f.cos_rotation * py) * f.inv_scale;                      \
    /* Each octave's cell serves its heights before the next cell is made. */                   \
    const CELL fine = vntr_noise_cell(x, y);                                                    \
    const F fine_r = vntr_noise_at(fine, f.heights[0]);                                         \
    const F fine_g = f.colored ? vntr_noise_at(fine, f.heights[1]) : fine_r;                    \
    const F fine_b = f.colored ? vntr_noise_at(fine, f.heights[2]) : fine_r;                    \
    const CELL coarse = vntr_noise_cell(x * f.frequency + 17.0f, y * f.frequency + 5.0f);       \
    const F coarse_r = vntr_noise_at(coarse, f.heights[3]);                                     \
    const F coarse_g = f.colored ? vntr_noise_at(coarse, f.heights[4]) : coarse_r;              \
    const F coarse_b = f.colored ? vntr_noise_at(coarse, f.heights[5]) : coarse_r;              \
    const F l = luma < 0.0f ? SPLAT(0.0f) : (luma > 1.0f ? SPLAT(1.0f) : luma);                 \
    CHANNELS out;                                                                               \
    out.r = 0.5f * vntr_noise_lerp(fine_r, coarse_r, l);                                        \
    out.g = out.r;                                                                              \
    out.b = out.r;                                                                              \
    if (f.colored) {                                                                            \
      out.g = vntr_noise_lerp(out.r, 0.5f * vntr_noise_lerp(fine_g, coarse_g, l), SPLAT(f.color)); \
      out.b = vntr_noise_lerp(out.r, 0.5f * vntr_noise_lerp(fine_b, coarse_b, l), SPLAT(f.color)); \
    }                                                                                           \
    return out;                                                                                 \
  }

#define VNTR_NOISE_SPLAT(v) (v)
VNTR_GRAIN_NOISE_FUNCTIONS(float, vntr_int, vntr_uint, vntr_noise_to_int, vntr_noise_as_uint,
                           vntr_noise_as_float, vntr_noise_bits, VNTR_NOISE_SPLAT, vntr_noise_cell_f,
                           vntr_grain_f)
#ifdef __OPENCL_VERSION__
#define VNTR_NOISE_SPLAT8(v) ((float8)(v))
VNTR_GRAIN_NOISE_FUNCTIONS(float8, int8, uint8, convert_int8, as_uint8, as_float8, as_uint8,
                           VNTR_NOISE_SPLAT8, vntr_noise_cell_f8, vntr_grain_f8)
#endif

VNTR_DEVICE VNTR_GrainHeight vntr_grain_height(float z) {
  const float fz = floor(z);
  VNTR_GrainHeight h;
  const vntr_uint zh = (vntr_uint)(vntr_int)fz * VNTR_NOISE_HASH_Z;
  h.hash0 = vntr_noise_fold(zh);
  h.hash1 = vntr_noise_fold(zh + VNTR_NOISE_HASH_Z);
  h.dz0 = z - fz;
  h.dz1 = z - fz - 1.0f;
  h.fade = vntr_noise_fade(z - fz);
  return h;
}

// The frame of the grain settings: `scale` divides the pixel positions after they are rotated
// by `rotation` (radians); the clustered octave's frequency is 1 / cluster_size when
// `clustered`; the timer moves through the third dimension; with `colored`, green and blue mix
// noise of their own heights into red by `color`.
VNTR_DEVICE VNTR_GrainFrame vntr_grain_frame(float scale, float rotation, vntr_int clustered,
                                             float cluster_size, float timer, vntr_int colored,
                                             float color) {
  VNTR_GrainFrame f;
  f.cos_rotation = cos(rotation);
  f.sin_rotation = sin(rotation);
  f.inv_scale = scale > 0.0f ? 1.0f / scale : 1.0f;
  f.frequency = clustered && cluster_size > 0.0f ? 1.0f / cluster_size : 1.0f;
  const float zg = timer * 97.0f + 31.0f, zb = timer * 97.0f + 62.0f;
  f.heights[0] = vntr_grain_height(timer * 97.0f);
  f.heights[1] = vntr_grain_height(zg);
  f.heights[2] = vntr_grain_height(zb);
  f.heights[3] = vntr_grain_height(timer * 97.0f + 3.0f);
  f.heights[4] = vntr_grain_height(zg + 3.0f);
  f.heights[5] = vntr_grain_height(zb + 3.0f);
  f.colored = colored ? 1 : 0;
  f.color = color;
  return f;
}

// The grain of one pixel per channel, in [-0.5, 0.5] (vntr_grain_channels of the frame of the
// settings).
VNTR_DEVICE vntr_float4 vntr_grain_rgb(float px, float py, float scale, float rotation,
                                       vntr_int clustered, float cluster_size, float timer,
                                       float luma, vntr_int colored, float color) {
  const vntr_grain_f g = vntr_grain_channels(
      px, py, luma, vntr_grain_frame(scale, rotation, clustered, cluster_size, timer, colored, color));
  return vntr_make_float4(g.r, g.g, g.b, 0.0f);
}
