// Copies between packed RGBA float buffers and 2D textures.

__kernel void kernel_buffer_to_texture(__global const float* input,
                                       write_only image2d_t destination) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = get_image_width(destination);
  if (x >= width || y >= get_image_height(destination)) return;
  write_imagef(destination, (int2)(x, y), vload4((size_t)y * width + x, input));
}

__kernel void kernel_texture_to_buffer(read_only image2d_t source, __global float* output) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int width = get_image_width(source);
  if (x >= width || y >= get_image_height(source)) return;
  vstore4(read_imagef(source, (int2)(x, y)), (size_t)y * width + x, output);
}
