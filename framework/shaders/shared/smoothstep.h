#pragma once

#include "portable.h"

// Hermite step between two edges, for device code and host reference maths alike:
// 0 at or below edge0, 1 at or above edge1, 3t^2 - 2t^3 between. Edges that do not rise
// (edge1 <= edge0, which OpenCL's smoothstep leaves undefined) give a hard step at edge0.
// For float and, on the device, float4 (four values a call).
#define VNTR_SMOOTHSTEP_FUNCTION(T)                                                    \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_smoothstep(float edge0, float edge1, T x) {     \
    if (!(edge1 > edge0)) return x < edge0 ? (T)(0.0f) : (T)(1.0f);                    \
    const T t = fmin(fmax((x - edge0) / (edge1 - edge0), 0.0f), 1.0f);                 \
    return t * t * (3.0f - 2.0f * t);                                                  \
  }
VNTR_SMOOTHSTEP_FUNCTION(float)
#ifdef __OPENCL_VERSION__
VNTR_SMOOTHSTEP_FUNCTION(float4)
#endif

#define VNTR_CLAMP01_FUNCTION(T) \
  VNTR_DEVICE VNTR_OVERLOADABLE T vntr_clamp01(T x) { return fmin(fmax(x, 0.0f), 1.0f); }
VNTR_CLAMP01_FUNCTION(float)
VNTR_ON_DEVICE(VNTR_CLAMP01_FUNCTION(float4))
