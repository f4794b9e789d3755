// The vignette (shared/vignette.h).
#include "effect_sampling.h"
#include "shared/vignette.h"

__kernel void kernel_vignette(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float2 center_point,
                              float start_point, float end_point, float exposure, float ratio,
                              float opacity, int gate_height, int gate_offset_y, int gate_border_y,
                              int gate_left, int gate_right, float2 roi_min, float2 roi_max) {
  VNTR_PIXEL_OR_RETURN(destination);
  const float4 c = vntr_tex_read(source, p);
  vntr_tex_write(
      destination, p,
      vntr_vignette_pixel(c, p.x, p.y, size.x, size.y, center_point, start_point, end_point,
                          exposure, ratio, opacity, gate_height, gate_offset_y, gate_border_y,
                          gate_left, gate_right, roi_min, roi_max));
}
