#include "sampling.h"

// Copies between packed RGBA float buffers and 2D textures, four pixels along a row per work
// item (the last of a row may hold fewer).

__kernel void kernel_buffer_to_texture(__global const float* input,
                                       VNTR_TEX2D_OUT destination) {
  const int x0 = get_global_id(0) * 4;
  const int y = get_global_id(1);
  const int width = vntr_tex_width(destination);
  if (x0 >= width || y >= vntr_tex_height(destination)) return;
  const size_t i = (size_t)y * width + x0;
  if (x0 + 4 <= width) {
    vntr_tex_write4(destination, (int2)(x0, y), vload16(0, input + 4 * i));
    return;
  }
  for (int x = x0; x < width; ++x) {
    vntr_tex_write(destination, (int2)(x, y), vload4(i + (x - x0), input));
  }
}

// Copies `size` texels from `origin` of the texture into rows `pitch` pixels apart, the first
// one at pixel `offset` of the output.
static inline void copy_texture_window(VNTR_TEX2D_IN source, __global float* output, int2 origin,
                                       int2 size, int pitch, int offset) {
  const int x0 = get_global_id(0) * 4;
  const int y = get_global_id(1);
  if (x0 >= size.x || y >= size.y) return;
  const size_t i = (size_t)offset + (size_t)y * pitch + x0;
  const int2 at = origin + (int2)(x0, y);
  if (x0 + 4 <= size.x) {
    vstore16(vntr_tex_read4(source, at), 0, output + 4 * i);
    return;
  }
  for (int x = x0; x < size.x; ++x) {
    vstore4(vntr_tex_read(source, at + (int2)(x - x0, 0)), i + (x - x0), output);
  }
}

__kernel void kernel_texture_to_buffer(VNTR_TEX2D_IN source, __global float* output) {
  const int2 size = (int2)(vntr_tex_width(source), vntr_tex_height(source));
  copy_texture_window(source, output, (int2)(0, 0), size, size.x, 0);
}

__kernel void kernel_texture_window_to_buffer(VNTR_TEX2D_IN source, __global float* output,
                                              int x, int y, int width, int height, int pitch,
                                              int offset) {
  copy_texture_window(source, output, (int2)(x, y), (int2)(width, height), pitch, offset);
}
