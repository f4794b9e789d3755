// The vignette (shared/vignette.h). Four pixels along a row per work item, each channel of the
// four as one float4 (the last of a row may hold fewer, computed one by one).
#include "vignette_pixels.h"

__kernel void kernel_vignette(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float2 center_point,
                              float start_point, float end_point, float exposure, float ratio,
                              float opacity, int gate_height, int gate_offset_y, int gate_border_y,
                              int gate_left, int gate_right, float2 roi_min, float2 roi_max) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const int height = vntr_tex_height(destination);
  if (first.x + 4 <= width) {
    vntr_tex_write4(destination, first,
                    vntr_vignette4(vntr_tex_read4(source, first), first, width, height, center_point, start_point,
                                   end_point, exposure, ratio, opacity, gate_height, gate_offset_y, gate_border_y,
                                   gate_left, gate_right, roi_min, roi_max));
    return;
  }
  for (int x = first.x; x < width; ++x) {
    const int2 p = (int2)(x, first.y);
    vntr_tex_write(destination, p,
                   vntr_vignette_pixel(vntr_tex_read(source, p), x, first.y, width, height, center_point,
                                       start_point, end_point, exposure, ratio, opacity, gate_height,
                                       gate_offset_y, gate_border_y, gate_left, gate_right, roi_min, roi_max));
  }
}
