#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "framework/shaders/shared/portable.h"
#include "gpu/kernels/pass_kernel.h"
#include "tests/support/opencl_test_queue.h"

// A texture's texels on the host as RGBA floats, for the all-core peers of the device steps.
namespace vantrell::bench {

struct HostImage {
  int width = 0, height = 0;
  std::vector<vntr_float4> texels;

  const vntr_float4& at(int x, int y) const { return texels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// `t` copied to RGBA floats (whatever its format) and read back.
inline HostImage host_image(const Texture& t) {
  const QueueHandle queue = testing::queue();
  const Texture full =
      TextureHolder::Make(queue, make_texture_desc_2d(t->get_width(), t->get_height(), kPixelFloatFull));
  PassKernel(queue, t, full, true).process();
  HostImage image{int(t->get_width()), int(t->get_height()), {}};
  image.texels.resize(std::size_t(image.width) * std::size_t(image.height));
  full->read(image.texels.data(), 0);
  return image;
}

inline vntr_float4 lerp4(vntr_float4 a, vntr_float4 b, float f) {
  return vntr_make_float4(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f);
}

}  // namespace vantrell::bench
