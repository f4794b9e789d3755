#pragma once

#include "color_math.h"

// "kernel_falseColor": each pixel takes the palette entry of its Rec.709 luma L,
//   i = clamp(trunc(L (levels - 1)), 0, levels - 1),
// so with 16 levels entry k covers [k / 15, (k + 1) / 15), entry 15 L >= 1 and entry 0 every
// negative L (and NaN). Alpha is kept. The palette (3 floats per entry) is a buffer argument.

#define VNTR_FALSE_COLOR_LEVELS 16

// L = dot(RGB, (0.2125, 0.7154, 0.0721)) written as R + 0.7154 (G - R) + 0.0721 (B - R): the
// same in exact arithmetic, and exactly g for a grey (g, g, g), so white takes entry 15 (the
// dot product rounds white to 0.99999994).
VNTR_DEVICE float vntr_false_color_luma(vntr_float4 c) {
  return c.x + VNTR_LUMA709_G * (c.y - c.x) + VNTR_LUMA709_B * (c.z - c.x);
}

VNTR_DEVICE vntr_int vntr_false_color_index(float luma, vntr_int levels) {
  const float top = (float)(levels - 1);
  return (vntr_int)fmin(fmax(luma * top, 0.0f), top);
}

// The entry's colour (r, g, b) with the alpha of c.
VNTR_DEVICE vntr_float4 vntr_false_color(vntr_float4 c, float r, float g, float b) {
  return vntr_make_float4(r, g, b, c.w);
}
