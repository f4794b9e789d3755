#include "sampling.h"

// Copies of 2D textures moved, mirrored or turned.

__kernel void kernel_crop(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                          int left, int top) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  if (x >= vntr_tex_width(destination) || y >= vntr_tex_height(destination)) return;
  vntr_tex_write(destination, (int2)(x, y), vntr_tex_read(source, (int2)(x + left, y + top)));
}

// Mode bit 0 mirrors left-right, bit 1 top-bottom.
__kernel void kernel_flip(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                          int mode) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = vntr_tex_width(destination);
  const int height = vntr_tex_height(destination);
  if (x >= width || y >= height) return;
  const int sx = (mode & 1) ? width - 1 - x : x;
  const int sy = (mode & 2) ? height - 1 - y : y;
  vntr_tex_write(destination, (int2)(x, y), vntr_tex_read(source, (int2)(sx, sy)));
}

// Up 1 and 2 turn the picture one way and the other (the destination has the source's
// height as its width); other values copy it.
__kernel void kernel_rotate90(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                              int up) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = vntr_tex_width(destination);
  const int height = vntr_tex_height(destination);
  if (x >= width || y >= height) return;
  int2 from = (int2)(x, y);
  if (up == 1) from = (int2)(height - 1 - y, x);
  if (up == 2) from = (int2)(y, width - 1 - x);
  vntr_tex_write(destination, (int2)(x, y), vntr_tex_read(source, from));
}
