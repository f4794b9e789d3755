// Erosion and dilation: the minimum or maximum of each colour channel over 2 size + 1
// texels along one axis (vertical when `vertical` is set), the edge repeated; alpha is
// the centre texel's. The host runs a horizontal and a vertical pass.
#include "sampling.h"

static inline void morphology_pass(read_only image2d_t source, write_only image2d_t destination,
                                   int size, int vertical, int dilate) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  if (x >= get_image_width(destination) || y >= get_image_height(destination)) return;
  const float4 centre = vntr_fetch_clamped(source, x, y);
  float4 result = centre;
  for (int k = -size; k <= size; ++k) {
    const float4 t = vertical ? vntr_fetch_clamped(source, x, y + k) : vntr_fetch_clamped(source, x + k, y);
    result = dilate ? fmax(result, t) : fmin(result, t);
  }
  result.w = centre.w;
  write_imagef(destination, (int2)(x, y), result);
}

__kernel void kernel_erode(read_only image2d_t source, write_only image2d_t destination, int size,
                           int vertical) {
  morphology_pass(source, destination, size, vertical, 0);
}

__kernel void kernel_dilate(read_only image2d_t source, write_only image2d_t destination,
                            int size, int vertical) {
  morphology_pass(source, destination, size, vertical, 1);
}
