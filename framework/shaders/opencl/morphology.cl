// Erosion and dilation: the minimum or maximum of each colour channel over 2 size + 1
// texels along one axis (vertical when `vertical` is set), the edge repeated; alpha is
// the centre texel's. The host runs a horizontal and a vertical pass.
#include "sampling.h"

static inline void morphology_pass(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                   int size, int vertical, int dilate) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  if (x >= vntr_tex_width(destination) || y >= vntr_tex_height(destination)) return;
  const float4 centre = vntr_tex_read_clamped(source, x, y);
  float4 result = centre;
  for (int k = -size; k <= size; ++k) {
    const float4 t = vertical ? vntr_tex_read_clamped(source, x, y + k)
                              : vntr_tex_read_clamped(source, x + k, y);
    result = dilate ? fmax(result, t) : fmin(result, t);
  }
  result.w = centre.w;
  vntr_tex_write(destination, (int2)(x, y), result);
}

__kernel void kernel_erode(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, int size,
                           int vertical) {
  morphology_pass(source, destination, size, vertical, 0);
}

__kernel void kernel_dilate(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                            int size, int vertical) {
  morphology_pass(source, destination, size, vertical, 1);
}
