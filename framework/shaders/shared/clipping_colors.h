#pragma once

#include "color_math.h"

// "kernel_clipping_colors", per pixel, with Y the Rec.601 luma: Y <= low paints pure blue,
// else Y >= high pure red, else the colour stays; alpha always kept. Blue wins when low is
// at least high.
VNTR_DEVICE vntr_float4 vntr_clipping_colors(vntr_float4 c, float low, float high) {
  const float y = vntr_luma_601(c);
  if (y <= low) return vntr_make_float4(0.0f, 0.0f, 1.0f, c.w);
  if (y >= high) return vntr_make_float4(1.0f, 0.0f, 0.0f, c.w);
  return c;
}
