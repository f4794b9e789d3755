// The vignette (shared/vignette.h). Four pixels along a row per work item, each channel of the
// four as one float4 (the last of a row may hold fewer, computed one by one).
#include "effect_sampling.h"
#include "shared/vignette.h"

__kernel void kernel_vignette(VNTR_TEX2D_IN source, VNTR_TEX2D_OUT destination, float2 center_point,
                              float start_point, float end_point, float exposure, float ratio,
                              float opacity, int gate_height, int gate_offset_y, int gate_border_y,
                              int gate_left, int gate_right, float2 roi_min, float2 roi_max) {
  VNTR_FOUR_PIXELS_OR_RETURN(destination);
  const int height = vntr_tex_height(destination);
  if (first.x + 4 <= width) {
    const float16 in = vntr_tex_read4(source, first);
    float4 rgb[3];
    vntr_split_channels4(in, rgb);
    const float4 fx = (float)first.x + (float4)(0.0f, 1.0f, 2.0f, 3.0f);
    vntr_vignette_rgb(rgb, fx, first.y, width, height, center_point, start_point, end_point, exposure, ratio,
                      opacity, gate_height, gate_offset_y, gate_border_y, gate_left, gate_right, roi_min, roi_max);
    vntr_tex_write4(destination, first, vntr_join_channels4(rgb, in.s37bf));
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
