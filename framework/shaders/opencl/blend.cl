// Blends an overlay over the source in one of the blend modes (shared/blend_modes.h).
#include "sampling.h"
#include "shared/blend_modes.h"

static inline float4 blend_sample(VNTR_TEX2D_IN image, int2 size, int x, int y,
                                  int interpolation) {
  if (interpolation == 1) return vntr_sample_cubic(image, vntr_position_in(image, size, x, y), 0);
  if (vntr_tex_width(image) == size.x && vntr_tex_height(image) == size.y)
    return vntr_tex_read_clamped(image, x, y);
  return vntr_sample_bilinear(image, vntr_position_in(image, size, x, y));
}

// Source and overlay are sampled at the destination's size: bicubically with
// interpolation 1, else bilinearly (texel copies at equal size). A mask larger than 1x1
// scales the opacity by its red channel, sampled at the pixel's relative position.
__kernel void kernel_blend(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                           VNTR_TEX2D_IN overlay, uint has_mask, float opacity, int mode,
                           int interpolation, VNTR_TEX2D_IN mask) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int2 size = vntr_tex_size(destination);
  if (x >= size.x || y >= size.y) return;
  const float4 base = blend_sample(source, size, x, y, interpolation);
  const float4 over = blend_sample(overlay, size, x, y, interpolation);
  float amount = opacity;
  if (has_mask && vntr_tex_width(mask) * vntr_tex_height(mask) > 1)
    amount *= vntr_sample_bilinear(mask, vntr_position_in(mask, size, x, y)).x;
  vntr_tex_write(destination, (int2)(x, y), vntr_blend_opacity(mode, base, over, amount));
}
