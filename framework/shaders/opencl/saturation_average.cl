// A local colour average over the (2 radius + 1)^2 window, each texel weighted by
// 1 - its saturation + 1/256, so that strongly coloured texels (fringes) pull the average
// less than neutral ones; alpha is the centre texel's.
#include "sampling.h"

__kernel void kernel_saturation_average(VNTR_TEX2D_IN source,
                                        VNTR_TEX2D_OUT destination, int radius) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  if (x >= vntr_tex_width(destination) || y >= vntr_tex_height(destination)) return;
  float4 sum = (float4)(0.0f);
  float total = 0.0f;
  for (int j = -radius; j <= radius; ++j) {
    for (int i = -radius; i <= radius; ++i) {
      const float4 t = vntr_tex_read_clamped(source, x + i, y + j);
      const float hi = fmax(fmax(t.x, t.y), t.z);
      const float lo = fmin(fmin(t.x, t.y), t.z);
      const float saturation = hi > 0.0f ? clamp((hi - lo) / hi, 0.0f, 1.0f) : 0.0f;
      const float w = 1.0f - saturation + 1.0f / 256.0f;
      sum += w * t;
      total += w;
    }
  }
  float4 result = sum / total;
  result.w = vntr_tex_read_clamped(source, x, y).w;
  vntr_tex_write(destination, (int2)(x, y), result);
}
