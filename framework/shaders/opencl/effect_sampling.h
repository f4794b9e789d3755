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

// The body of a kernel that runs the colour step `step`(args..., rgb) (see VNTR_RGB_STEP_ON)
// from source to destination, four pixels along a row per work item (pixels_per_work_item 4):
// each channel of the four as one float4; the last of a row may hold fewer, each run through
// the float form. Alpha stays.
#define VNTR_RGB_STEP_FOUR_PIXELS(source, destination, step, ...)                      \
  VNTR_FOUR_PIXELS_OR_RETURN(destination);                                             \
  if (first.x + 4 <= width) {                                                          \
    const float16 vntr_in_ = vntr_tex_read4(source, first);                            \
    float4 vntr_rgb4_[3];                                                              \
    vntr_split_channels4(vntr_in_, vntr_rgb4_);                                        \
    step(__VA_ARGS__, vntr_rgb4_);                                                     \
    vntr_tex_write4(destination, first, vntr_join_channels4(vntr_rgb4_, vntr_in_.s37bf)); \
    return;                                                                            \
  }                                                                                    \
  for (int x = first.x; x < width; ++x) {                                              \
    const int2 p = (int2)(x, first.y);                                                 \
    float4 c = vntr_tex_read(source, p);                                               \
    VNTR_RGB_STEP_ON(c, step, __VA_ARGS__);                                            \
    vntr_tex_write(destination, p, c);                                                 \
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

// Four pixels from `first` along a row of an image `width` wide, as one float16: the pixels
// past the row's end repeat its last one. vntr_write4_within writes only those inside the row.
static inline float16 vntr_read4_within(VNTR_TEX2D_IN t, int2 first, int width) {
  if (first.x + 4 <= width) return vntr_tex_read4(t, first);
  const int last = width - 1;
  return (float16)(vntr_tex_read(t, first), vntr_tex_read(t, (int2)(min(first.x + 1, last), first.y)),
                   vntr_tex_read(t, (int2)(min(first.x + 2, last), first.y)),
                   vntr_tex_read(t, (int2)(min(first.x + 3, last), first.y)));
}

static inline void vntr_write4_within(VNTR_TEX2D_OUT t, int2 first, int width, float16 v) {
  if (first.x + 4 <= width) {
    vntr_tex_write4(t, first, v);
    return;
  }
  const float4 pixels[4] = {v.s0123, v.s4567, v.s89ab, v.scdef};
  for (int i = 0; first.x + i < width; ++i) vntr_tex_write(t, (int2)(first.x + i, first.y), pixels[i]);
}

// Texel k (0 to 3) of four consecutive texels.
static inline float4 vntr_texel4_of(float16 texels, int k) {
  return k == 0 ? texels.s0123 : k == 1 ? texels.s4567 : k == 2 ? texels.s89ab : texels.scdef;
}

// vntr_sample_at for the four pixels from `first` along a row of an image of `size` (those past
// the row's end repeat its last one). A float texture of another size is read from its two rows
// without the per-texel format dispatch; the interpolation is vntr_sample_bilinear's.
static inline float16 vntr_sample4_at(VNTR_TEX2D_IN t, int2 size, int2 first) {
  const int tw = vntr_tex_width(t), th = vntr_tex_height(t);
  if (tw == size.x && th == size.y) return vntr_read4_within(t, first, size.x);
  float4 out[4];
  if (!vntr_tex_reads_float(t)) {
    for (int i = 0; i < 4; ++i) out[i] = vntr_sample_at(t, size, (int2)(min(first.x + i, size.x - 1), first.y));
    return (float16)(out[0], out[1], out[2], out[3]);
  }
  const float py = vntr_resample_position(first.y, size.y, th);
  const float by = floor(py);
  const int y0 = (int)by;
  const VNTR_TEX_ROW top = vntr_tex_row(t, clamp(y0, 0, th - 1));
  const VNTR_TEX_ROW bottom = vntr_tex_row(t, clamp(y0 + 1, 0, th - 1));
  float px[4], bx[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = vntr_resample_position(min(first.x + i, size.x - 1), size.x, tw);
    bx[i] = floor(px[i]);
  }
  // A shrunk image: the four pixels' texels lie in one window of four inside the row, read once.
  const int lo = (int)bx[0];
  if (lo >= 0 && lo + 4 <= tw && (int)bx[3] + 1 - lo < 4) {
    const float16 top4 = vntr_tex_row_read4(t, top, lo), bottom4 = vntr_tex_row_read4(t, bottom, lo);
    for (int i = 0; i < 4; ++i) {
      const int k = (int)bx[i] - lo;
      const float fx = px[i] - bx[i];
      out[i] = mix(mix(vntr_texel4_of(top4, k), vntr_texel4_of(top4, k + 1), fx),
                   mix(vntr_texel4_of(bottom4, k), vntr_texel4_of(bottom4, k + 1), fx), py - by);
    }
    return (float16)(out[0], out[1], out[2], out[3]);
  }
  for (int i = 0; i < 4; ++i) {
    const int x0 = clamp((int)bx[i], 0, tw - 1), x1 = clamp((int)bx[i] + 1, 0, tw - 1);
    const float fx = px[i] - bx[i];
    out[i] = mix(mix(vntr_tex_row_read(t, top, x0), vntr_tex_row_read(t, top, x1), fx),
                 mix(vntr_tex_row_read(t, bottom, x0), vntr_tex_row_read(t, bottom, x1), fx), py - by);
  }
  return (float16)(out[0], out[1], out[2], out[3]);
}

// vntr_overscan_mask_at for the four pixels from `first`.
static inline float16 vntr_overscan_mask4_at(VNTR_TEX2D_IN mask, int2 size, int2 first) {
  if (vntr_tex_width(mask) * vntr_tex_height(mask) <= 1) return (float16)(1.0f);
  return vntr_sample4_at(mask, size, first);
}
