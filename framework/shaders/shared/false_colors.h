#pragma once

#include "color_math.h"

// "kernel_falseColor": each pixel takes the palette entry of its Rec.709 luma L,
//   i = clamp(trunc(L (levels - 1)), 0, levels - 1),
// so with 16 levels entry k covers [k / 15, (k + 1) / 15), entry 15 L >= 1 and entry 0 every
// negative L (and NaN). Alpha is kept. The palette (3 floats per entry) is a buffer argument.

#define VNTR_FALSE_COLOR_LEVELS 16

VNTR_DEVICE vntr_int vntr_false_color_index(float luma, vntr_int levels) {
  const float top = (float)(levels - 1);
  return (vntr_int)fmin(fmax(luma * top, 0.0f), top);
}

// The entry's colour (r, g, b) with the alpha of c.
VNTR_DEVICE vntr_float4 vntr_false_color(vntr_float4 c, float r, float g, float b) {
  return vntr_make_float4(r, g, b, c.w);
}
