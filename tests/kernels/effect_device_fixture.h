#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/shaders/shared/portable.h"
#include "gpu/arg_list.h"
#include "gpu/kernel.h"
#include "tests/support/device_fixture.h"

namespace vantrell::testing {

// An RGBA float image in host memory.
struct Image {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::vector<float> pixels;

  vntr_float4 at(std::uint64_t x, std::uint64_t y) const {
    const float* p = &pixels[(y * width + x) * 4];
    return vntr_make_float4(p[0], p[1], p[2], p[3]);
  }
  void set(std::uint64_t x, std::uint64_t y, vntr_float4 c) {
    float* p = &pixels[(y * width + x) * 4];
    p[0] = c.x, p[1] = c.y, p[2] = c.z, p[3] = c.w;
  }
};

// Effect kernels on PoCL: images in, images out, device functions against host maths.
class EffectDeviceTest : public DeviceTest {
 protected:
  // Not a multiple of any work-group size.
  static constexpr std::uint64_t kW = 67, kH = 37;

  static Image flat(vntr_float4 c, std::uint64_t w = kW, std::uint64_t h = kH) {
    Image image{w, h, std::vector<float>(w * h * 4)};
    for (std::uint64_t y = 0; y < h; ++y)
      for (std::uint64_t x = 0; x < w; ++x) image.set(x, y, c);
    return image;
  }
  // A disc of `level` (alpha 1) of radius 4 around (cx, cy) on a dark background whose alpha
  // runs across the frame.
  static Image spot(float level, std::uint64_t cx = kW / 2, std::uint64_t cy = kH / 2) {
    Image image = flat(vntr_make_float4(0.02f, 0.02f, 0.02f, 1.0f));
    for (std::uint64_t y = 0; y < kH; ++y) {
      for (std::uint64_t x = 0; x < kW; ++x) {
        const float dx = float(x) - float(cx), dy = float(y) - float(cy);
        const float alpha = 0.3f + 0.7f * float(x) / float(kW);
        const bool inside = dx * dx + dy * dy <= 16.0f;
        const float v = inside ? level : 0.02f;
        image.set(x, y, vntr_make_float4(v, v, v, alpha));
      }
    }
    return image;
  }
  // Values in [lo, hi) from a fixed seed.
  static Image random_image(unsigned seed, float lo = 0.0f, float hi = 1.2f) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> value(lo, hi);
    Image image{kW, kH, std::vector<float>(kW * kH * 4)};
    for (float& v : image.pixels) v = value(engine);
    return image;
  }

  Texture upload(const Image& image) const { return texture(image.width, image.height, image.pixels); }
  Texture blank(std::uint64_t w = kW, std::uint64_t h = kH) const {
    return TextureHolder::Make(queue(), make_texture_desc_2d(w, h, kPixelFloatFull));
  }
  static Image download(const Texture& t) { return Image{t->get_width(), t->get_height(), read(t)}; }

  // Runs one device function from `source` into a new image of the source's size; `bind`
  // binds arguments 2 onwards. K is the kernel class, which declares the pixels per work item.
  template <class K = Kernel>
  Image run_function(const std::string& name, const Image& source,
                     const std::function<void(ArgList&)>& bind) const {
    const Texture out = blank(source.width, source.height);
    K kernel(queue(), name, upload(source), out, true);
    kernel.set_setup_callback([&](CommandEncoder& encoder) {
      ArgList args(encoder, 2);
      bind(args);
    });
    kernel.process();
    return download(out);
  }

  // Every pixel of `device` against `host(x, y)`.
  static void expect_pixels(const Image& device, const std::function<vntr_float4(std::uint64_t, std::uint64_t)>& host,
                            float tolerance) {
    for (std::uint64_t y = 0; y < device.height; ++y) {
      for (std::uint64_t x = 0; x < device.width; ++x) {
        const vntr_float4 d = device.at(x, y), h = host(x, y);
        const float dv[] = {d.x, d.y, d.z, d.w}, hv[] = {h.x, h.y, h.z, h.w};
        for (int c = 0; c < 4; ++c) {
          ASSERT_NEAR(dv[c], hv[c], tolerance) << "pixel " << x << "," << y << " channel " << c;
        }
      }
    }
  }
};

}  // namespace vantrell::testing
