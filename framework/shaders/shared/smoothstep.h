#pragma once

#include "portable.h"

// Hermite step between two edges, for device code and host reference maths alike:
// 0 at or below edge0, 1 at or above edge1, 3t^2 - 2t^3 between. Edges that do not rise
// (edge1 <= edge0, which OpenCL's smoothstep leaves undefined) give a hard step at edge0.
VNTR_DEVICE float vntr_smoothstep(float edge0, float edge1, float x) {
  if (!(edge1 > edge0)) return x < edge0 ? 0.0f : 1.0f;
  const float t = fmin(fmax((x - edge0) / (edge1 - edge0), 0.0f), 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

VNTR_DEVICE float vntr_clamp01(float x) { return fmin(fmax(x, 0.0f), 1.0f); }
