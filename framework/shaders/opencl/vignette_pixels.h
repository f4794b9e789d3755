#pragma once

#include "effect_sampling.h"
#include "shared/vignette.h"

// The vignette (its arguments as "kernel_vignette" takes them) over the four pixels from `first`
// along a row of an image of width x height, as float16 lanes; alpha kept.
static inline float16 vntr_vignette4(float16 c, int2 first, int width, int height, float2 center_point,
                                     float start_point, float end_point, float exposure, float ratio, float opacity,
                                     int gate_height, int gate_offset_y, int gate_border_y, int gate_left,
                                     int gate_right, float2 roi_min, float2 roi_max) {
  float4 rgb[3];
  vntr_split_channels4(c, rgb);
  const float4 fx = (float)first.x + (float4)(0.0f, 1.0f, 2.0f, 3.0f);
  vntr_vignette_rgb(rgb, fx, first.y, width, height, center_point, start_point, end_point, exposure, ratio, opacity,
                    gate_height, gate_offset_y, gate_border_y, gate_left, gate_right, roi_min, roi_max);
  return vntr_join_channels4(rgb, c.s37bf);
}
