#pragma once

#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::sin;
using std::cos;
#endif

// 3D gradient noise (Perlin's improved noise with hashed gradients) for the grain
// generators, in [-1, 1] with a mean of 0. Lattice corners are hashed with integer mixing,
// so no permutation table is needed.
//
// The noise maths for a float type F with its integer types I and U, their conversions
// TO_I (float to int, truncating) and AS_U (int bits as unsigned): float on both sides and,
// on the device, float16 (the generator's run of VNTR_GRAIN_GENERATOR_RUN pixels a call,
// which PoCL computes in vector registers). Every condition is a comparison, which on a
// vector selects per lane, so both forms give the same values.

// Pixels along a row per work item of "kernel_film_grain_generator".
#define VNTR_GRAIN_GENERATOR_RUN 16

VNTR_DEVICE vntr_int vntr_noise_to_int(float v) { return (vntr_int)v; }
VNTR_DEVICE vntr_uint vntr_noise_as_uint(vntr_int v) { return (vntr_uint)v; }

#define VNTR_GRAIN_NOISE_FUNCTIONS(F, I, U, TO_I, AS_U)                                        \
  VNTR_DEVICE VNTR_OVERLOADABLE U vntr_noise_hash(I x, I y, I z) {                             \
    U h = AS_U(x) * 0x8da6b343u ^ AS_U(y) * 0xd8163841u ^ AS_U(z) * 0xcb1ab31fu;               \
    h ^= h >> 16;                                                                              \
    h *= 0x7feb352du;                                                                          \
    h ^= h >> 15;                                                                              \
    h *= 0x846ca68bu;                                                                          \
    h ^= h >> 16;                                                                              \
    return h;                                                                                  \
  }                                                                                            \
                                                                                               \
  /* Dot product of one of the 12 cube-edge gradients with the offset (x, y, z). */            \
  VNTR_DEVICE VNTR_OVERLOADABLE F vntr_noise_gradient(U h, F x, F y, F z) {                    \
    const U g = h % 12u;                                                                       \
    const F u = g < 8u ? x : y;                                                                \
    const F v = g < 4u ? y : z;                                                                \
    return ((g & 1u) != 0u ? -u : u) + ((g & 2u) != 0u ? -v : v);                              \
  }                                                                                            \
                                                                                               \
  VNTR_DEVICE VNTR_OVERLOADABLE F vntr_noise_fade(F t) {                                       \
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);                                       \
  }                                                                                            \
                                                                                               \
  VNTR_DEVICE VNTR_OVERLOADABLE F vntr_noise_lerp(F a, F b, F t) { return a + (b - a) * t; }   \
                                                                                               \
  VNTR_DEVICE VNTR_OVERLOADABLE F vntr_noise3(F x, F y, float z) {                             \
    const F fx = floor(x), fy = floor(y);                                                      \
    const float fz = floor(z);                                                                 \
    const I ix = TO_I(fx), iy = TO_I(fy);                                                      \
    const I iz = (I)((vntr_int)fz);                                                            \
    const F dx = x - fx, dy = y - fy;                                                          \
    const F dz = (F)(z - fz);                                                                  \
    const F u = vntr_noise_fade(dx), v = vntr_noise_fade(dy), w = vntr_noise_fade(dz);         \
    const F c000 = vntr_noise_gradient(vntr_noise_hash(ix, iy, iz), dx, dy, dz);               \
    const F c100 = vntr_noise_gradient(vntr_noise_hash(ix + 1, iy, iz), dx - 1.0f, dy, dz);    \
    const F c010 = vntr_noise_gradient(vntr_noise_hash(ix, iy + 1, iz), dx, dy - 1.0f, dz);    \
    const F c110 =                                                                             \
        vntr_noise_gradient(vntr_noise_hash(ix + 1, iy + 1, iz), dx - 1.0f, dy - 1.0f, dz);    \
    const F c001 = vntr_noise_gradient(vntr_noise_hash(ix, iy, iz + 1), dx, dy, dz - 1.0f);    \
    const F c101 =                                                                             \
        vntr_noise_gradient(vntr_noise_hash(ix + 1, iy, iz + 1), dx - 1.0f, dy, dz - 1.0f);    \
    const F c011 =                                                                             \
        vntr_noise_gradient(vntr_noise_hash(ix, iy + 1, iz + 1), dx, dy - 1.0f, dz - 1.0f);    \
    const F c111 = vntr_noise_gradient(vntr_noise_hash(ix + 1, iy + 1, iz + 1), dx - 1.0f,     \
                                       dy - 1.0f, dz - 1.0f);                                  \
    const F x00 = vntr_noise_lerp(c000, c100, u), x10 = vntr_noise_lerp(c010, c110, u);        \
    const F x01 = vntr_noise_lerp(c001, c101, u), x11 = vntr_noise_lerp(c011, c111, u);        \
    return vntr_noise_lerp(vntr_noise_lerp(x00, x10, v), vntr_noise_lerp(x01, x11, v), w);     \
  }                                                                                            \
                                                                                               \
  /* The grain value of one channel at pixel (px, py): noise at the pixel position rotated  */ \
  /* by `rotation` (radians) and divided by `scale`, the timer moving through the third     */ \
  /* dimension; `seed` separates independent channels. Two octaves are mixed by `luma`: the */ \
  /* fine one (frequency 1) in the shadows, the clustered one (frequency 1 / cluster_size,  */ \
  /* when clustered) in the lights. Returns noise in [-0.5, 0.5].                           */ \
  VNTR_DEVICE VNTR_OVERLOADABLE F vntr_grain_value(F px, F py, float scale, float rotation,    \
                                                   vntr_int clustered, float cluster_size,     \
                                                   float timer, F luma, float seed) {          \
    const float c = cos(rotation), s = sin(rotation);                                          \
    const float inv = scale > 0.0f ? 1.0f / scale : 1.0f;                                      \
    const F x = (c * px - s * py) * inv;                                                       \
    const F y = (s * px + c * py) * inv;                                                       \
    const float z = timer * 97.0f + seed * 31.0f;                                              \
    const F fine = vntr_noise3(x, y, z);                                                       \
    const float k = clustered && cluster_size > 0.0f ? 1.0f / cluster_size : 1.0f;             \
    const F coarse = vntr_noise3(x * k + 17.0f, y * k + 5.0f, z + 3.0f);                       \
    const F l = luma < 0.0f ? (F)(0.0f) : (luma > 1.0f ? (F)(1.0f) : luma);                    \
    return 0.5f * vntr_noise_lerp(fine, coarse, l);                                            \
  }                                                                                            \
                                                                                               \
  /* Channel `seed` (1 green, 2 blue) of coloured grain: its own noise mixed into the red */   \
  /* one by `color`.                                                                      */   \
  VNTR_DEVICE VNTR_OVERLOADABLE F vntr_grain_mixed(F red, F px, F py, float scale,             \
                                                   float rotation, vntr_int clustered,         \
                                                   float cluster_size, float timer, F luma,    \
                                                   float seed, float color) {                  \
    return vntr_noise_lerp(red,                                                                \
                           vntr_grain_value(px, py, scale, rotation, clustered, cluster_size,  \
                                            timer, luma, seed),                                \
                           (F)(color));                                                        \
  }

VNTR_GRAIN_NOISE_FUNCTIONS(float, vntr_int, vntr_uint, vntr_noise_to_int, vntr_noise_as_uint)
#ifdef __OPENCL_VERSION__
VNTR_GRAIN_NOISE_FUNCTIONS(float16, int16, uint16, convert_int16, as_uint16)
#endif

// The grain of one pixel per channel, in [-0.5, 0.5]: red from the first noise; with
// `colored`, green and blue mix independent noise into it by `color`.
VNTR_DEVICE vntr_float4 vntr_grain_rgb(float px, float py, float scale, float rotation,
                                       vntr_int clustered, float cluster_size, float timer,
                                       float luma, vntr_int colored, float color) {
  const float r =
      vntr_grain_value(px, py, scale, rotation, clustered, cluster_size, timer, luma, 0.0f);
  float g = r, b = r;
  if (colored) {
    g = vntr_grain_mixed(r, px, py, scale, rotation, clustered, cluster_size, timer, luma, 1.0f,
                         color);
    b = vntr_grain_mixed(r, px, py, scale, rotation, clustered, cluster_size, timer, luma, 2.0f,
                         color);
  }
  return vntr_make_float4(r, g, b, 0.0f);
}
