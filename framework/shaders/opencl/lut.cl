// Making 3D look-up tables.
#include "sampling.h"
#include "shared/square_lut.h"

// The identity table: entry (r, g, b) holds (r, g, b) / (size - 1), alpha 1.
__kernel void kernel_make3DLut(VNTR_TEX3D_OUT destination) {
  const int4 p = (int4)(get_global_id(0), get_global_id(1), get_global_id(2), 0);
  const int n = vntr_tex_width(destination);
  if (p.x >= n || p.y >= vntr_tex_height(destination) || p.z >= vntr_tex_depth(destination)) {
    return;
  }
  const float scale = n > 1 ? 1.0f / (float)(n - 1) : 0.0f;
  vntr_tex_write3(destination, p,
                  (float4)((float)p.x * scale, (float)p.y * scale, (float)p.z * scale, 1.0f));
}

// Converts a square table of cube edge `n` into a 3D table of the destination's edge,
// interpolating the cube where the two edges differ.
__kernel void kernel_convert2DLut_to_3DLut(VNTR_TEX2D_IN source, VNTR_TEX3D_OUT destination,
                                           int n) {
  const int4 p = (int4)(get_global_id(0), get_global_id(1), get_global_id(2), 0);
  const int m = vntr_tex_width(destination);
  if (p.x >= m || p.y >= vntr_tex_height(destination) || p.z >= vntr_tex_depth(destination)) {
    return;
  }
  const int width = vntr_tex_width(source);
  const float scale = m > 1 ? 1.0f / (float)(m - 1) : 0.0f;
  const float3 rgb = (float3)((float)p.x, (float)p.y, (float)p.z) * scale;
#define SQUARE_FETCH(r, g, b)                                                         \
  vntr_tex_read(source, (int2)(vntr_square_lut_x(vntr_square_lut_index(r, g, b, n), width), \
                               vntr_square_lut_y(vntr_square_lut_index(r, g, b, n), width)))
  float4 value;
  VNTR_LUT_TRILINEAR(value, rgb, n, SQUARE_FETCH);
#undef SQUARE_FETCH
  vntr_tex_write3(destination, p, value);
}
