#pragma once

#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::sin;
using std::cos;
#endif

// 3D gradient noise (Perlin's improved noise with hashed gradients) for the grain
// generators, in [-1, 1] with a mean of 0. Lattice corners are hashed with integer mixing,
// so no permutation table is needed.

VNTR_DEVICE vntr_uint vntr_noise_hash(vntr_int x, vntr_int y, vntr_int z) {
  vntr_uint h = (vntr_uint)x * 0x8da6b343u ^ (vntr_uint)y * 0xd8163841u ^ (vntr_uint)z * 0xcb1ab31fu;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

// Dot product of one of the 12 cube-edge gradients with the offset (x, y, z).
VNTR_DEVICE float vntr_noise_gradient(vntr_uint h, float x, float y, float z) {
  const vntr_uint g = h % 12u;
  const float u = g < 8u ? x : y;
  const float v = g < 4u ? y : z;
  return ((g & 1u) ? -u : u) + ((g & 2u) ? -v : v);
}

VNTR_DEVICE float vntr_noise_fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

VNTR_DEVICE float vntr_noise_lerp(float a, float b, float t) { return a + (b - a) * t; }

VNTR_DEVICE float vntr_noise3(float x, float y, float z) {
  const float fx = floor(x), fy = floor(y), fz = floor(z);
  const vntr_int ix = (vntr_int)fx, iy = (vntr_int)fy, iz = (vntr_int)fz;
  const float dx = x - fx, dy = y - fy, dz = z - fz;
  const float u = vntr_noise_fade(dx), v = vntr_noise_fade(dy), w = vntr_noise_fade(dz);
  const float c000 = vntr_noise_gradient(vntr_noise_hash(ix, iy, iz), dx, dy, dz);
  const float c100 = vntr_noise_gradient(vntr_noise_hash(ix + 1, iy, iz), dx - 1.0f, dy, dz);
  const float c010 = vntr_noise_gradient(vntr_noise_hash(ix, iy + 1, iz), dx, dy - 1.0f, dz);
  const float c110 = vntr_noise_gradient(vntr_noise_hash(ix + 1, iy + 1, iz), dx - 1.0f, dy - 1.0f, dz);
  const float c001 = vntr_noise_gradient(vntr_noise_hash(ix, iy, iz + 1), dx, dy, dz - 1.0f);
  const float c101 = vntr_noise_gradient(vntr_noise_hash(ix + 1, iy, iz + 1), dx - 1.0f, dy, dz - 1.0f);
  const float c011 = vntr_noise_gradient(vntr_noise_hash(ix, iy + 1, iz + 1), dx, dy - 1.0f, dz - 1.0f);
  const float c111 =
      vntr_noise_gradient(vntr_noise_hash(ix + 1, iy + 1, iz + 1), dx - 1.0f, dy - 1.0f, dz - 1.0f);
  const float x00 = vntr_noise_lerp(c000, c100, u), x10 = vntr_noise_lerp(c010, c110, u);
  const float x01 = vntr_noise_lerp(c001, c101, u), x11 = vntr_noise_lerp(c011, c111, u);
  return vntr_noise_lerp(vntr_noise_lerp(x00, x10, v), vntr_noise_lerp(x01, x11, v), w);
}

// The grain value of one channel at pixel (px, py): noise at the pixel position rotated by
// `rotation` (radians) and divided by `scale`, the timer moving through the third
// dimension; `seed` separates independent channels. Two octaves are mixed by `luma`: the
// fine one (frequency 1) in the shadows, the clustered one (frequency 1 / cluster_size,
// when clustered) in the lights. Returns noise in [-0.5, 0.5].
VNTR_DEVICE float vntr_grain_value(float px, float py, float scale, float rotation,
                                   vntr_int clustered, float cluster_size, float timer,
                                   float luma, float seed) {
  const float c = cos(rotation), s = sin(rotation);
  const float inv = scale > 0.0f ? 1.0f / scale : 1.0f;
  const float x = (c * px - s * py) * inv;
  const float y = (s * px + c * py) * inv;
  const float z = timer * 97.0f + seed * 31.0f;
  const float fine = vntr_noise3(x, y, z);
  const float k = clustered && cluster_size > 0.0f ? 1.0f / cluster_size : 1.0f;
  const float coarse = vntr_noise3(x * k + 17.0f, y * k + 5.0f, z + 3.0f);
  const float l = luma < 0.0f ? 0.0f : (luma > 1.0f ? 1.0f : luma);
  return 0.5f * vntr_noise_lerp(fine, coarse, l);
}

// The grain of one pixel per channel, in [-0.5, 0.5]: red from the first noise; with
// `colored`, green and blue mix independent noise into it by `color`.
VNTR_DEVICE vntr_float4 vntr_grain_rgb(float px, float py, float scale, float rotation,
                                       vntr_int clustered, float cluster_size, float timer,
                                       float luma, vntr_int colored, float color) {
  const float r =
      vntr_grain_value(px, py, scale, rotation, clustered, cluster_size, timer, luma, 0.0f);
  float g = r, b = r;
  if (colored) {
    g = vntr_noise_lerp(r, vntr_grain_value(px, py, scale, rotation, clustered, cluster_size,
                                            timer, luma, 1.0f), color);
    b = vntr_noise_lerp(r, vntr_grain_value(px, py, scale, rotation, clustered, cluster_size,
                                            timer, luma, 2.0f), color);
  }
  return vntr_make_float4(r, g, b, 0.0f);
}
