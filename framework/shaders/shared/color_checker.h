#pragma once

#include "color_math.h"

// "kernel_color_checker": draws a chart of rows x columns equal patches over the whole
// destination from a colour map of L*a*b* triples (3 floats per patch, row-major, first row
// at the top). A patch's colour is its Lab (D65) as linear Rec.709 RGB, encoded with the
// sRGB curve (the chain's display encoding), not clamped; alpha 1.

// The patch number under pixel (x, y) of a w x h image.
VNTR_DEVICE vntr_int vntr_color_checker_patch(vntr_int x, vntr_int y, vntr_int w, vntr_int h,
                                              vntr_int rows, vntr_int columns) {
  return (y * rows / h) * columns + x * columns / w;
}

VNTR_DEVICE vntr_float4 vntr_color_checker_colour(float l, float a, float b) {
  const vntr_float4 rgb = vntr_lab_to_rgb(vntr_make_float4(l, a, b, 1.0f));
  return vntr_srgb_encode_rgb(rgb);
}
