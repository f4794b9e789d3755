#ifndef VNTR_SHARED_SQUARE_LUT_H
#define VNTR_SHARED_SQUARE_LUT_H

// Square (2D) LUT layout, shared by OpenCL C and C++: a cube of N^3 entries (N = L^2)
// stored in an L^3 x L^3 image. Texel i = y * W + x holds the entry r = i mod N,
// g = (i / N) mod N, b = i / N^2.

#ifndef VNTR_FN
#define VNTR_FN static inline
#endif

// Image width (and height) of level L.
VNTR_FN int vntr_square_lut_width(int level) { return level * level * level; }
// Cube edge N of level L.
VNTR_FN int vntr_square_lut_cube(int level) { return level * level; }
// The level of an image width, or 0 when the width is not a cube L^3 (L >= 1).
VNTR_FN int vntr_square_lut_level(int width) {
  int level = 1;
  while (level < 1290 && vntr_square_lut_width(level) < width) ++level;
  return vntr_square_lut_width(level) == width ? level : 0;
}

// Texel index of cube entry (r, g, b) in a cube of edge n.
VNTR_FN int vntr_square_lut_index(int r, int g, int b, int n) { return r + n * (g + n * b); }
VNTR_FN int vntr_square_lut_x(int index, int width) { return index % width; }
VNTR_FN int vntr_square_lut_y(int index, int width) { return index / width; }

// Cube entry of texel index i.
VNTR_FN int vntr_square_lut_red(int index, int n) { return index % n; }
VNTR_FN int vntr_square_lut_green(int index, int n) { return (index / n) % n; }
VNTR_FN int vntr_square_lut_blue(int index, int n) { return index / (n * n); }

#endif
