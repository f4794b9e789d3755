#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "framework/shaders/shared/lut3d.h"

namespace vantrell::testing {

// A 3D table's value at colour c on the host, as shared/lut3d.h defines the lookup: `texels`
// holds the table of edge n read back from its texture (RGBA, red fastest).
inline vntr_float4 host_lut3d_lookup(const std::vector<float>& texels, int n, vntr_float4 c) {
  const float rgb[3] = {c.x, c.y, c.z};
  int a[3], b[3];
  float f[3];
  for (int i = 0; i < 3; ++i) {
    const float position = vntr_lut_position(rgb[i], n);
    a[i] = vntr_lut_cell(position, n);
    b[i] = std::min(a[i] + 1, n - 1);
    f[i] = vntr_lut_weight(position, a[i], n);
  }
  float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int corner = 0; corner < 8; ++corner) {
    float w = 1.0f;
    std::size_t index = 0;
    for (int i = 2; i >= 0; --i) {
      const bool upper = corner >> i & 1;
      w *= upper ? f[i] : 1.0f - f[i];
      index = index * std::size_t(n) + std::size_t(upper ? b[i] : a[i]);
    }
    for (int k = 0; k < 4; ++k) out[k] += w * texels[4 * index + std::size_t(k)];
  }
  return vntr_make_float4(out[0], out[1], out[2], out[3]);
}

}  // namespace vantrell::testing
