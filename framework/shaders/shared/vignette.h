#pragma once

#include "portable.h"
#include "smoothstep.h"

#ifndef __OPENCL_VERSION__
using std::exp2;
using std::sqrt;
#endif

// Per-pixel maths of the vignette. Positions are fractions of the frame; the region of
// interest is [roi_min, roi_max) and its own coordinates run 0..1 across it.

// A region with min >= max on an axis is invalid and stands for the whole frame.
VNTR_DEVICE vntr_bool vntr_vignette_region_valid(vntr_float2 roi_min, vntr_float2 roi_max) {
  return roi_min.x < roi_max.x && roi_min.y < roi_max.y;
}

// The vignette of pixels (fx, y) of a w x h frame, fx the pixel's column as a float, on their
// colour channels in place, for float and, on the device, float4 (four pixels of a row): rgb x
// (1 + (2^exposure − 1) smoothstep(start, end, d)) blended over the colour at the opacity, d the
// distance of the pixel's centre p from the centre in heights of the region, with x corrected for
// the region's aspect and the ellipse stretched by 1 + ratio horizontally (ratio >= 0) or
// 1 − ratio vertically. The centre moves down by the gate rows (offset and border over the gate
// height, when there is a gate); columns outside [gate_left, gate_right) and pixels outside the
// region keep their colour.
#define VNTR_VIGNETTE_FUNCTIONS(T)                                                                     \
  VNTR_DEVICE VNTR_OVERLOADABLE void vntr_vignette_rgb(                                                \
      T rgb[3], T fx, vntr_int y, vntr_int w, vntr_int h, vntr_float2 centre, float start, float end,  \
      float exposure, float ratio, float opacity, vntr_int gate_height, vntr_int gate_offset_y,        \
      vntr_int gate_border_y, vntr_int gate_left, vntr_int gate_right, vntr_float2 roi_min,            \
      vntr_float2 roi_max) {                                                                           \
    if (!vntr_vignette_region_valid(roi_min, roi_max)) {                                               \
      roi_min = vntr_make_float2(0.0f, 0.0f);                                                          \
      roi_max = vntr_make_float2(1.0f, 1.0f);                                                          \
    }                                                                                                  \
    const T px = (fx + 0.5f) / (float)w;                                                               \
    const float py = ((float)y + 0.5f) / (float)h;                                                     \
    if (gate_height > 0) centre.y += (float)(gate_offset_y + gate_border_y) / (float)gate_height;      \
    const float rw = roi_max.x - roi_min.x, rh = roi_max.y - roi_min.y;                                \
    T dx = ((px - roi_min.x) / rw - centre.x) * ((float)w / (float)h) * rw / rh;                       \
    float dy = (py - roi_min.y) / rh - centre.y;                                                       \
    if (ratio >= 0.0f) {                                                                               \
      dx /= 1.0f + ratio;                                                                              \
    } else {                                                                                           \
      dy /= 1.0f - ratio;                                                                              \
    }                                                                                                  \
    const T gain = 1.0f + (exp2(exposure) - 1.0f) * vntr_smoothstep(start, end, sqrt(dx * dx + dy * dy)); \
    const float keep = 1.0f - opacity;                                                                 \
    const vntr_int row_inside = py >= roi_min.y && py < roi_max.y;                                     \
    for (int i = 0; i < 3; ++i) {                                                                      \
      const T v = rgb[i] * keep + rgb[i] * gain * opacity;                                             \
      rgb[i] = fx >= (float)gate_left && fx < (float)gate_right && px >= roi_min.x && px < roi_max.x &&  \
                       row_inside                                                                      \
                   ? v                                                                                 \
                   : rgb[i];                                                                           \
    }                                                                                                  \
  }
VNTR_VIGNETTE_FUNCTIONS(float)
#ifdef __OPENCL_VERSION__
VNTR_VIGNETTE_FUNCTIONS(float4)
#endif

// One pixel, (x, y); alpha kept.
VNTR_DEVICE vntr_float4 vntr_vignette_pixel(vntr_float4 c, vntr_int x, vntr_int y, vntr_int w,
                                            vntr_int h, vntr_float2 centre, float start, float end,
                                            float exposure, float ratio, float opacity,
                                            vntr_int gate_height, vntr_int gate_offset_y,
                                            vntr_int gate_border_y, vntr_int gate_left,
                                            vntr_int gate_right, vntr_float2 roi_min,
                                            vntr_float2 roi_max) {
  float rgb[3] = {c.x, c.y, c.z};
  vntr_vignette_rgb(rgb, (float)x, y, w, h, centre, start, end, exposure, ratio, opacity, gate_height,
                    gate_offset_y, gate_border_y, gate_left, gate_right, roi_min, roi_max);
  return vntr_make_float4(rgb[0], rgb[1], rgb[2], c.w);
}
