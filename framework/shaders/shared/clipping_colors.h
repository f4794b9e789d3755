#pragma once

#include "color_math.h"

// "kernel_clipping_colors", per pixel, with Y the Rec.601 luma: Y <= low paints pure blue,
// else Y >= high pure red, else the colour stays; alpha always kept. Blue wins when low is
// at least high. The _rgb form changes a colour's channels in place, for float and, on the
// device, float4 (one channel of four pixels; the conditions select per lane).
#define VNTR_CLIPPING_COLORS_RGB_FUNCTION(T)                                                   \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_clipping_colors_rgb(float low, float high, T rgb[3]) { \
    const T y = vntr_luma_601_rgb(rgb[0], rgb[1], rgb[2]);                                     \
    rgb[0] = y <= low ? 0.0f : y >= high ? 1.0f : rgb[0];                                      \
    rgb[1] = y <= low ? 0.0f : y >= high ? 0.0f : rgb[1];                                      \
    rgb[2] = y <= low ? 1.0f : y >= high ? 0.0f : rgb[2];                                      \
  }
VNTR_CLIPPING_COLORS_RGB_FUNCTION(float)
VNTR_ON_DEVICE(VNTR_CLIPPING_COLORS_RGB_FUNCTION(float4))

VNTR_DEVICE vntr_float4 vntr_clipping_colors(vntr_float4 c, float low, float high) {
  VNTR_RGB_STEP_ON(c, vntr_clipping_colors_rgb, low, high);
  return c;
}
