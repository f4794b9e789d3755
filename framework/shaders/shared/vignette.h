#pragma once

#include "blend_modes.h"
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

VNTR_DEVICE vntr_bool vntr_vignette_inside(vntr_float2 p, vntr_float2 roi_min,
                                           vntr_float2 roi_max) {
  return p.x >= roi_min.x && p.x < roi_max.x && p.y >= roi_min.y && p.y < roi_max.y;
}

// The distance of frame position p from the centre, in heights of the region, with x
// corrected for the region's aspect (`frame_aspect` is the frame's width over its height)
// and the ellipse stretched by 1 + ratio horizontally (ratio >= 0) or 1 - ratio vertically.
VNTR_DEVICE float vntr_vignette_distance(vntr_float2 p, float frame_aspect, vntr_float2 centre,
                                         float ratio, vntr_float2 roi_min, vntr_float2 roi_max) {
  const float rw = roi_max.x - roi_min.x, rh = roi_max.y - roi_min.y;
  float dx = ((p.x - roi_min.x) / rw - centre.x) * frame_aspect * rw / rh;
  float dy = (p.y - roi_min.y) / rh - centre.y;
  if (ratio >= 0.0f) {
    dx /= 1.0f + ratio;
  } else {
    dy /= 1.0f - ratio;
  }
  return sqrt(dx * dx + dy * dy);
}

// The vignetted colour: rgb x 2^exposure weighted by smoothstep(start, end, distance),
// blended over the colour at the opacity; alpha kept.
VNTR_DEVICE vntr_float4 vntr_vignette_apply(vntr_float4 c, float distance, float start, float end,
                                            float exposure, float opacity) {
  const float w = vntr_smoothstep(start, end, distance);
  const float gain = 1.0f + (exp2(exposure) - 1.0f) * w;
  const vntr_float4 v = vntr_make_float4(c.x * gain, c.y * gain, c.z * gain, c.w);
  return vntr_blend_opacity(VNTR_BLEND_NORMAL, c, v, opacity);
}

// The whole pixel: pixel (x, y) of a w x h frame. The centre moves down by the gate rows
// (offset and border over the gate height, when there is a gate); columns outside
// [gate_left, gate_right) and pixels outside the region keep their colour.
VNTR_DEVICE vntr_float4 vntr_vignette_pixel(vntr_float4 c, vntr_int x, vntr_int y, vntr_int w,
                                            vntr_int h, vntr_float2 centre, float start, float end,
                                            float exposure, float ratio, float opacity,
                                            vntr_int gate_height, vntr_int gate_offset_y,
                                            vntr_int gate_border_y, vntr_int gate_left,
                                            vntr_int gate_right, vntr_float2 roi_min,
                                            vntr_float2 roi_max) {
  if (!vntr_vignette_region_valid(roi_min, roi_max)) {
    roi_min = vntr_make_float2(0.0f, 0.0f);
    roi_max = vntr_make_float2(1.0f, 1.0f);
  }
  const vntr_float2 p =
      vntr_make_float2(((float)x + 0.5f) / (float)w, ((float)y + 0.5f) / (float)h);
  if (x < gate_left || x >= gate_right || !vntr_vignette_inside(p, roi_min, roi_max)) return c;
  if (gate_height > 0) centre.y += (float)(gate_offset_y + gate_border_y) / (float)gate_height;
  const float d = vntr_vignette_distance(p, (float)w / (float)h, centre, ratio, roi_min, roi_max);
  return vntr_vignette_apply(c, d, start, end, exposure, opacity);
}
