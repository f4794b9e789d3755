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

__kernel void kernel_texture_to_buffer(VNTR_TEX2D_IN source, __global float* output) {
  const int x0 = get_global_id(0) * 4;
  const int y = get_global_id(1);
  const int width = vntr_tex_width(source);
  if (x0 >= width || y >= vntr_tex_height(source)) return;
  const size_t i = (size_t)y * width + x0;
  if (x0 + 4 <= width) {
    vstore16(vntr_tex_read4(source, (int2)(x0, y)), 0, output + 4 * i);
    return;
  }
  for (int x = x0; x < width; ++x) {
    vstore4(vntr_tex_read(source, (int2)(x, y)), i + (x - x0), output);
  }
}
