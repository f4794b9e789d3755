// A local colour average over the (2 radius + 1)^2 window, each texel weighted by
// 1 - its saturation + 1/256, so that strongly coloured texels (fringes) pull the average
// less than neutral ones; alpha is the centre texel's. The weights depend on the texel alone,
// so the window's sums are a row pass and a column pass.
#include "sampling.h"

// The weighted colour of texel (x, y) (clamped to the texture) and its weight, as (w r, w g, w b, w).
static inline float4 saturation_weighted(VNTR_TEX2D_IN source, int x, int y) {
  const float4 t = vntr_tex_read_clamped(source, x, y);
  const float hi = fmax(fmax(t.x, t.y), t.z);
  const float lo = fmin(fmin(t.x, t.y), t.z);
  const float saturation = hi > 0.0f ? clamp((hi - lo) / hi, 0.0f, 1.0f) : 0.0f;
  const float w = 1.0f - saturation + 1.0f / 256.0f;
  return (float4)(w * t.xyz, w);
}

// The sums of the weighted colours and weights over the row's window of each texel.
__kernel void kernel_saturation_average_rows(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT sums, int radius) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  if (x >= vntr_tex_width(sums) || y >= vntr_tex_height(sums)) return;
  float4 sum = (float4)(0.0f);
  for (int i = -radius; i <= radius; ++i) sum += saturation_weighted(source, x + i, y);
  vntr_tex_write(sums, (int2)(x, y), sum);
}

// The column sums of the row sums, divided by the total weight; alpha from the source's texel
// (the only texel of the source read, so the source may be the destination).
__kernel void kernel_saturation_average(VNTR_TEX2D_IN sums, VNTR_TEX2D_OUT destination, int radius,
                                        VNTR_TEX2D_IN source) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  if (x >= vntr_tex_width(destination) || y >= vntr_tex_height(destination)) return;
  float4 sum = (float4)(0.0f);
  for (int j = -radius; j <= radius; ++j) sum += vntr_tex_read_clamped(sums, x, y + j);
  vntr_tex_write(destination, (int2)(x, y),
                 (float4)(sum.xyz / sum.w, vntr_tex_read(source, (int2)(x, y)).w));
}
