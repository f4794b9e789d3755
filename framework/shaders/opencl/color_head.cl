// The colour head and the print saturation (shared/color_head.h).
#include "effect_sampling.h"
#include "shared/color_head.h"

__kernel void kernel_color_head(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination,
                                VNTR_TEX2D_IN overscan_mask, float yellow, float magenta,
                                float cyan, float compensation, float preserve_exposure,
                                float shadows_tone, float midtones_tone, float highlights_tone,
                                float opacity, int blending) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float4 s = vntr_tex_read(source, p);
  const float mask = vntr_overscan_mask_at(overscan_mask, size, p).x;
  vntr_tex_write(
      destination, p,
      vntr_color_head_pixel(s, mask, yellow, magenta, cyan, compensation, preserve_exposure,
                            shadows_tone, midtones_tone, highlights_tone, opacity, blending));
}

__kernel void kernel_film_saturation(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float level,
                                     float saturation) {
  VNTR_PIXEL_OR_RETURN(destination);
  vntr_tex_write(destination, p,
                 vntr_color_head_saturation(vntr_tex_read(source, p), level, saturation));
}
