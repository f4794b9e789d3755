#pragma once

#include "portable.h"

// Resampling weights shared by the device functions and host-side reference code. A
// destination pixel x of a size-w axis samples the source of size W at the position
// (x + 0.5) * W / w - 0.5 (pixel centres aligned).

VNTR_DEVICE float vntr_resample_position(vntr_int x, vntr_int destination_size, vntr_int source_size) {
  return ((float)x + 0.5f) * (float)source_size / (float)destination_size - 0.5f;
}

// Cubic interpolation kernels at distance d: Catmull-Rom (interpolating) or, when smooth,
// the cubic B-spline (approximating, no overshoot).
VNTR_DEVICE float vntr_cubic_weight(float d, vntr_int smooth) {
  const float a = d < 0.0f ? -d : d;
  if (a >= 2.0f) return 0.0f;
  if (smooth) {
    if (a < 1.0f) return (3.0f * a * a * a - 6.0f * a * a + 4.0f) / 6.0f;
    const float b = 2.0f - a;
    return b * b * b / 6.0f;
  }
  if (a < 1.0f) return 1.5f * a * a * a - 2.5f * a * a + 1.0f;
  return -0.5f * a * a * a + 2.5f * a * a - 4.0f * a + 2.0f;
}

// Length of the overlap of the source span [begin, end) with source pixel i.
VNTR_DEVICE float vntr_box_overlap(float begin, float end, vntr_int i) {
  const float lo = begin > (float)i ? begin : (float)i;
  const float hi = end < (float)(i + 1) ? end : (float)(i + 1);
  return hi > lo ? hi - lo : 0.0f;
}
