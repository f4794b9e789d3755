#pragma once

#include <cstddef>
#include <vector>

#include "framework/shaders/shared/lut3d.h"
#include "gpu/texture_holder.h"

// The host peers' 3D table lookup: a table read back from its texture (edge n, RGBA texels, red
// fastest) and interpolated as the device does.
namespace vantrell::bench {

struct HostTable {
  int n = 0;
  std::vector<float> texels;
};

inline HostTable host_table(const Texture& table) {
  HostTable t{int(table->get_width()), {}};
  t.texels.resize(std::size_t(t.n) * t.n * t.n * 4);
  table->read(t.texels.data(), 0);
  return t;
}

// The table's value at `rgb`: the cell's corner offsets found once, then four lanes of seven
// blends.
inline void trilinear(const float* table, int n, const float* rgb, float* out) {
  std::size_t offset = 0, step[3];
  float f[3];
  for (int c = 2; c >= 0; --c) {
    const float p = vntr_lut_position(rgb[c], n);
    const int a = vntr_lut_cell(p, n);
    f[c] = vntr_lut_weight(p, a, n);
    offset = offset * std::size_t(n) + std::size_t(a);
    step[c] = a + 1 < n ? 1 : 0;
  }
  const std::size_t row = 4 * std::size_t(n), plane = row * std::size_t(n);
  const float* c000 = table + 4 * offset;
  const std::size_t dx = 4 * step[0], dy = row * step[1], dz = plane * step[2];
  for (int k = 0; k < 4; ++k) {
    const auto lerp = [](float u, float v, float w) { return u + (v - u) * w; };
    const float* c = c000 + k;
    const float x00 = lerp(c[0], c[dx], f[0]);
    const float x10 = lerp(c[dy], c[dy + dx], f[0]);
    const float x01 = lerp(c[dz], c[dz + dx], f[0]);
    const float x11 = lerp(c[dz + dy], c[dz + dy + dx], f[0]);
    out[k] = lerp(lerp(x00, x10, f[1]), lerp(x01, x11, f[1]), f[2]);
  }
}

inline void trilinear(const HostTable& table, const float* rgb, float* out) {
  trilinear(table.texels.data(), table.n, rgb, out);
}

}  // namespace vantrell::bench
