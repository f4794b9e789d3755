// Copies of 2D textures moved, mirrored or turned.

__kernel void kernel_crop(read_only image2d_t source, write_only image2d_t destination,
                          int left, int top) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  if (x >= get_image_width(destination) || y >= get_image_height(destination)) return;
  write_imagef(destination, (int2)(x, y), read_imagef(source, (int2)(x + left, y + top)));
}

// Mode bit 0 mirrors left-right, bit 1 top-bottom.
__kernel void kernel_flip(read_only image2d_t source, write_only image2d_t destination,
                          int mode) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = get_image_width(destination);
  const int height = get_image_height(destination);
  if (x >= width || y >= height) return;
  const int sx = (mode & 1) ? width - 1 - x : x;
  const int sy = (mode & 2) ? height - 1 - y : y;
  write_imagef(destination, (int2)(x, y), read_imagef(source, (int2)(sx, sy)));
}

// Up 1 and 2 turn the picture one way and the other (the destination has the source's
// height as its width); other values copy it.
__kernel void kernel_rotate90(read_only image2d_t source, write_only image2d_t destination,
                              int up) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = get_image_width(destination);
  const int height = get_image_height(destination);
  if (x >= width || y >= height) return;
  int2 from = (int2)(x, y);
  if (up == 1) from = (int2)(height - 1 - y, x);
  if (up == 2) from = (int2)(y, width - 1 - x);
  write_imagef(destination, (int2)(x, y), read_imagef(source, from));
}
