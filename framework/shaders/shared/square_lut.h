#pragma once

#include "portable.h"

// Square (2D) LUT layout, shared by OpenCL C and C++: a cube of N^3 entries (N = L^2)
// stored in an L^3 x L^3 image. Texel i = y * W + x holds the entry r = i mod N,
// g = (i / N) mod N, b = i / N^2.

// Image width (and height) of level L.
VNTR_DEVICE vntr_int vntr_square_lut_width(vntr_int level) { return level * level * level; }
// Cube edge N of level L.
VNTR_DEVICE vntr_int vntr_square_lut_cube(vntr_int level) { return level * level; }
// The level of an image width, or 0 when the width is not a cube L^3 (L >= 1).
VNTR_DEVICE vntr_int vntr_square_lut_level(vntr_int width) {
  vntr_int level = 1;
  while (level < 1290 && vntr_square_lut_width(level) < width) ++level;
  return vntr_square_lut_width(level) == width ? level : 0;
}

// Texel index of cube entry (r, g, b) in a cube of edge n.
VNTR_DEVICE vntr_int vntr_square_lut_index(vntr_int r, vntr_int g, vntr_int b, vntr_int n) { return r + n * (g + n * b); }
VNTR_DEVICE vntr_int vntr_square_lut_x(vntr_int index, vntr_int width) { return index % width; }
VNTR_DEVICE vntr_int vntr_square_lut_y(vntr_int index, vntr_int width) { return index / width; }

// Cube entry of texel index i.
VNTR_DEVICE vntr_int vntr_square_lut_red(vntr_int index, vntr_int n) { return index % n; }
VNTR_DEVICE vntr_int vntr_square_lut_green(vntr_int index, vntr_int n) { return (index / n) % n; }
VNTR_DEVICE vntr_int vntr_square_lut_blue(vntr_int index, vntr_int n) { return index / (n * n); }
