#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "framework/shaders/shared/portable.h"

namespace vantrell::testing {

// A pixel with one non-zero colour channel whose luma (as `luma` computes it on the host) is
// exactly `target`. With the other channels 0 the device computes the same single rounded
// product whether or not it fuses multiply-adds. Fails the test when no such pixel is near.
template <class Luma>
vntr_float4 pixel_of_luma(float target, int channel, Luma luma) {
  vntr_float4 unit = vntr_make_float4(0.0f, 0.0f, 0.0f, 0.5f);
  (channel == 0 ? unit.x : channel == 1 ? unit.y : unit.z) = 1.0f;
  const float start = target / luma(unit);
  for (float down = start, up = start; down > 0.0f; down = std::nextafter(down, 0.0f),
             up = std::nextafter(up, 1e9f)) {
    for (const float v : {down, up}) {
      vntr_float4 p = unit;
      (channel == 0 ? p.x : channel == 1 ? p.y : p.z) = v;
      if (luma(p) == target) return p;
    }
    if (up > start * 1.001f) break;
  }
  ADD_FAILURE() << "no pixel of luma " << target << " in channel " << channel;
  return unit;
}

}  // namespace vantrell::testing
