#pragma once

#include "portable.h"

// "kernel_vantrell_output_blend", per pixel: the processed picture mixed with the
// unprocessed frame by the output opacity,
//   RGB = unprocessed (1 - opacity) + processed opacity,
// exactly the unprocessed frame at 0 and the processed picture at 1; alpha always from the
// unprocessed frame.
VNTR_DEVICE vntr_float4 vntr_output_blend(vntr_float4 processed, vntr_float4 unprocessed,
                                          float opacity) {
  const float keep = 1.0f - opacity;
  return vntr_make_float4(unprocessed.x * keep + processed.x * opacity,
                          unprocessed.y * keep + processed.y * opacity,
                          unprocessed.z * keep + processed.z * opacity, unprocessed.w);
}
