#pragma once

#include "portable.h"

#ifndef __OPENCL_VERSION__
using std::cos;
using std::sin;
#endif

// The normalised source position that normalised destination position `uv` of a picture of
// aspect `aspect` (width / height) shows when the picture is zoomed, turned and moved:
//   d  = (uv - 0.5) * (aspect, 1) * (zoom_x, zoom_y)    centred, aspect-corrected, zoomed
//   d' = rotate(d, angle)                               counter-clockwise in x right, y down
//   uv' = d' / (aspect, 1) + 0.5 + (x, y)
// A zoom above 1 shows more of the source (the picture shrinks); a positive x samples further
// right, so the picture moves left.
// The turn is given by its cosine `c` and sine `s`.
VNTR_DEVICE vntr_float2 vntr_picture_position_turned(vntr_float2 uv, float aspect, float zoom_x, float zoom_y,
                                                     float x, float y, float c, float s) {
  const float dx = (uv.x - 0.5f) * aspect * zoom_x;
  const float dy = (uv.y - 0.5f) * zoom_y;
  return vntr_make_float2((c * dx - s * dy) / aspect + 0.5f + x, s * dx + c * dy + 0.5f + y);
}

VNTR_DEVICE vntr_float2 vntr_picture_position(vntr_float2 uv, float aspect, float zoom_x, float zoom_y,
                                              float x, float y, float angle) {
  return vntr_picture_position_turned(uv, aspect, zoom_x, zoom_y, x, y, cos(angle), sin(angle));
}
