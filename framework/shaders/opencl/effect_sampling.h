#pragma once

#include "sampling.h"

// Reads of the effect kernels' side images: working copies and masks that may be smaller
// than the image being written.

// Declares the work item's pixel p and the destination's size, and returns from work items
// outside the destination.
#define VNTR_PIXEL_OR_RETURN(destination)                        \
  const int2 p = (int2)(get_global_id(0), get_global_id(1));     \
  const int2 size = vntr_tex_size(destination);                  \
  if (p.x >= size.x || p.y >= size.y) return

// For a function of `n` pixels along a row per work item (Kernel::pixels_per_work_item n):
// declares `first`, the work item's first pixel, and the destination's `width`, and returns
// from work items outside the destination.
#define VNTR_PIXELS_OR_RETURN(destination, n)                                  \
  const int2 first = (int2)(get_global_id(0) * (n), get_global_id(1));         \
  const int width = vntr_tex_width(destination);                               \
  if (first.x >= width || first.y >= vntr_tex_height(destination)) return
#define VNTR_FOUR_PIXELS_OR_RETURN(destination) VNTR_PIXELS_OR_RETURN(destination, 4)

// Four RGBA pixels (a float16, as vntr_tex_read4 gives them) as one float4 per colour channel,
// and the channels joined back with the four alphas.
static inline void vntr_split_channels4(float16 pixels, float4 rgb[3]) {
  rgb[0] = pixels.s048c;
  rgb[1] = pixels.s159d;
  rgb[2] = pixels.s26ae;
}

static inline float16 vntr_join_channels4(const float4 rgb[3], float4 alpha) {
  return ((float16)(rgb[0], rgb[1], rgb[2], alpha)).s048c159d26ae37bf;
}

// `t` at the relative position of pixel p of an image of `size`: the texel itself when `t`
// has that size, else sampled bilinearly (centres aligned).
static inline float4 vntr_sample_at(VNTR_TEX2D_IN t, int2 size, int2 p) {
  if (vntr_tex_width(t) == size.x && vntr_tex_height(t) == size.y) return vntr_tex_read(t, p);
  return vntr_sample_bilinear(t, vntr_position_in(t, size, p.x, p.y));
}

// The overscan mask at pixel p; (1, 1, 1, 1) for a mask not larger than 1x1 (no mask).
static inline float4 vntr_overscan_mask_at(VNTR_TEX2D_IN mask, int2 size, int2 p) {
  if (vntr_tex_width(mask) * vntr_tex_height(mask) <= 1) return (float4)(1.0f);
  return vntr_sample_at(mask, size, p);
}
