// Making 3D look-up tables.
#pragma OPENCL EXTENSION cl_khr_3d_image_writes : enable

#include "shared/lut3d.h"
#include "shared/square_lut.h"

// The identity table: entry (r, g, b) holds (r, g, b) / (size - 1), alpha 1.
__kernel void kernel_make3DLut(write_only image3d_t destination) {
  const int4 p = (int4)(get_global_id(0), get_global_id(1), get_global_id(2), 0);
  const int n = get_image_width(destination);
  if (p.x >= n || p.y >= get_image_height(destination) || p.z >= get_image_depth(destination)) {
    return;
  }
  const float scale = n > 1 ? 1.0f / (float)(n - 1) : 0.0f;
  write_imagef(destination, p, (float4)((float)p.x * scale, (float)p.y * scale,
                                        (float)p.z * scale, 1.0f));
}

// Converts a square table of cube edge `n` into a 3D table of the destination's edge,
// interpolating the cube where the two edges differ.
__kernel void kernel_convert2DLut_to_3DLut(read_only image2d_t source,
                                           write_only image3d_t destination, int n) {
  const int4 p = (int4)(get_global_id(0), get_global_id(1), get_global_id(2), 0);
  const int m = get_image_width(destination);
  if (p.x >= m || p.y >= get_image_height(destination) || p.z >= get_image_depth(destination)) {
    return;
  }
  const int width = get_image_width(source);
  const float scale = m > 1 ? 1.0f / (float)(m - 1) : 0.0f;
  const float3 rgb = (float3)((float)p.x, (float)p.y, (float)p.z) * scale;
#define SQUARE_FETCH(r, g, b)                                              \
  read_imagef(source, (int2)(vntr_square_lut_x(vntr_square_lut_index(r, g, b, n), width), \
                             vntr_square_lut_y(vntr_square_lut_index(r, g, b, n), width)))
  float4 value;
  VNTR_LUT_TRILINEAR(value, rgb, n, SQUARE_FETCH);
#undef SQUARE_FETCH
  write_imagef(destination, p, value);
}
