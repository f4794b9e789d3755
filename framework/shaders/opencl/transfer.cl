#include "sampling.h"

// Copies between packed RGBA float buffers and 2D textures.

__kernel void kernel_buffer_to_texture(__global const float* input,
                                       VNTR_TEX2D_OUT destination) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = vntr_tex_width(destination);
  if (x >= width || y >= vntr_tex_height(destination)) return;
  vntr_tex_write(destination, (int2)(x, y), vload4((size_t)y * width + x, input));
}

__kernel void kernel_texture_to_buffer(VNTR_TEX2D_IN source, __global float* output) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = vntr_tex_width(source);
  if (x >= width || y >= vntr_tex_height(source)) return;
  vstore4(vntr_tex_read(source, (int2)(x, y)), (size_t)y * width + x, output);
}
