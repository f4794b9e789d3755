// The colour head and the print saturation (shared/color_head.h).
#include "overscan_mask.h"
#include "sampling.h"
#include "shared/color_head.h"

__kernel void kernel_color_head(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                VNTR_TEX2D_IN overscan_mask, float yellow, float magenta,
                                float cyan, float compensation, float preserve_exposure,
                                float shadows_tone, float midtones_tone, float highlights_tone,
                                float opacity, int blending) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int2 size = vntr_tex_size(destination);
  if (x >= size.x || y >= size.y) return;
  const float4 s = vntr_tex_read(source, (int2)(x, y));
  const float mask = vntr_overscan_mask_at(overscan_mask, size, x, y);
  vntr_tex_write(destination, (int2)(x, y),
                 vntr_head_pixel(s, mask, yellow, magenta, cyan, compensation, preserve_exposure,
                                 shadows_tone, midtones_tone, highlights_tone, opacity,
                                 blending));
}

__kernel void kernel_film_saturation(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                     float level, float saturation) {
  const int x = get_global_id(0);
  const int y = get_global_id(1);
  const int2 size = vntr_tex_size(destination);
  if (x >= size.x || y >= size.y) return;
  vntr_tex_write(destination, (int2)(x, y),
                 vntr_film_saturation(vntr_tex_read(source, (int2)(x, y)), level, saturation));
}
