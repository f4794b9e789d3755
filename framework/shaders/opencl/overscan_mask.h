#pragma once

#include "sampling.h"

// The overscan mask's red channel at pixel (x, y) of an image of size `size`, read at the
// pixel's relative position (the texel itself when the mask has the image's size). A mask
// not larger than 1x1 is no mask: 1.
static inline float vntr_overscan_mask_at(VNTR_TEX2D_IN mask, int2 size, int x, int y) {
  const int mw = vntr_tex_width(mask);
  const int mh = vntr_tex_height(mask);
  if (mw * mh <= 1) return 1.0f;
  return vntr_tex_read_clamped(mask, (x * mw) / size.x, (y * mh) / size.y).x;
}
