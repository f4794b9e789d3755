// Edge magnitude of each colour channel: central differences `width` texels apart
// (bilinearly sampled), clamp(strength x |gradient|, 0, 1); alpha 1.
#include "sampling.h"

__kernel void kernel_derivative_edges(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                      float width, float strength) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int2 size = vntr_tex_size(destination);
  if (x >= size.x || y >= size.y) return;
  const float2 p = vntr_position_in(source, size, x, y);
  const float d = fmax(width, 0.5f);
  const float4 dx = vntr_sample_bilinear(source, p + (float2)(d, 0.0f)) -
                    vntr_sample_bilinear(source, p - (float2)(d, 0.0f));
  const float4 dy = vntr_sample_bilinear(source, p + (float2)(0.0f, d)) -
                    vntr_sample_bilinear(source, p - (float2)(0.0f, d));
  float4 edge = clamp(strength * 0.5f * sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
  edge.w = 1.0f;
  vntr_tex_write(destination, (int2)(x, y), edge);
}
