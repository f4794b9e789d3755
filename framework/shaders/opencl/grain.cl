// The film grain resampler and the scan grain (shared/grain.h).
#include "effect_sampling.h"
#include "shared/grain.h"

// The grain texture's 3x3 box average around position p (texel units), clamped to it.
static inline float4 grain_box3(VNTR_TEX2D_IN grain, float2 p) {
  const int cx = (int)floor(p.x);
  const int cy = (int)floor(p.y);
  float4 sum = (float4)(0.0f);
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) sum += vntr_tex_read_clamped(grain, cx + i, cy + j);
  return sum / 9.0f;
}

// The source holds the softened image at the destination's size (read at the texel written).
__kernel void kernel_film_grain_resampler(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                          VNTR_TEX2D_IN grainTexture, float scale, float amount,
                                          float shadows, float midtones, float highlights,
                                          VNTR_TEX2D_IN overscan_mask) {
  VNTR_PIXEL_OR_RETURN(destination);
  const int2 gs = vntr_tex_size(grainTexture);
  const float4 grain =
      grain_box3(grainTexture, vntr_grain_position(p.x, p.y, size.x, size.y, gs.x, gs.y, scale));
  const float4 base = vntr_tex_read(source, p);
  const float mask = vntr_overscan_mask_at(overscan_mask, size, p).x;
  vntr_tex_write(destination, p,
                 vntr_grain_resampled(base, grain, mask, amount, shadows, midtones, highlights));
}

__kernel void kernel_scan_grain(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float scale,
                                float amount, float shadows, float midtones, float highlights,
                                float cluster_size, uint colored, float color, float rotation,
                                float _timer) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float4 c = vntr_tex_read(source, p);
  vntr_tex_write(destination, p,
                 vntr_scan_grain_pixel(c, p.x, p.y, scale, amount, shadows, midtones, highlights,
                                       cluster_size, colored ? 1 : 0, color, rotation, _timer));
}
