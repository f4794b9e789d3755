#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/grain.h"
#include "gpu/arg_list.h"
#include "kernels/grain.h"
#include "kernels/grain_canvas_cache.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

using Pixels = std::vector<float>;

vntr_float4 pixel(const Pixels& p, std::size_t i) { return {p[i], p[i + 1], p[i + 2], p[i + 3]}; }

// Mean and standard deviation of the colour channels.
std::pair<double, double> statistics(const Pixels& p) {
  double sum = 0, squares = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (i % 4 == 3) continue;
    sum += p[i];
    squares += double(p[i]) * p[i];
    ++n;
  }
  const double mean = sum / double(n);
  return {mean, std::sqrt(std::max(0.0, squares / double(n) - mean * mean))};
}

class GrainDeviceTest : public testing::DeviceTest {
 protected:
  // A small canvas, so the grain texture is twice the frame.
  static State grain_state(std::int32_t type) {
    State state;
    state.grain_options.canvas_size = {2.0f * kW, 2.0f * kH};
    state.grain_options.type = type;
    return state;
  }
  static Pixels flat(float v, float alpha = 0.3f, std::uint64_t w = kW, std::uint64_t h = kH) {
    Pixels p;
    for (std::uint64_t i = 0; i < w * h; ++i) p.insert(p.end(), {v, v, v, alpha});
    return p;
  }
  // Runs the grain step of the state's type on `pixels` after seeding every engine.
  Pixels grain(const State& state, const Pixels& pixels, std::uint32_t seed, std::uint64_t w = kW,
               std::uint64_t h = kH) {
    random::seed_all(seed);
    const Texture source = texture(w, h, pixels);
    const Texture destination = texture(w, h, Pixels(w * h * 4, -1.0f));
    if (state.grain_options.type == 1) {
      ScanGrainKernel(queue(), state, source, destination).process();
    } else {
      FilmGrainKernel(queue(), state, source, destination).process();
    }
    return read(destination);
  }
};

// The resampler on the device equals the shared maths: a 3x3 box of a random grain texture
// at the scaled position, the mask, the zone overlay. Over the smaller grain texture four
// pixels' boxes are summed by column (read four texels at a time inside it, one by one at its
// edges); over the larger one they span too many columns for that.
TEST_F(GrainDeviceTest, ResamplerMatchesHostMaths) {
  Pixels image = ramp(kW, kH);
  for (float& v : image) v /= 3800.0f;
  constexpr std::uint64_t mw = kW, mh = kH;
  Pixels mask_pixels(mw * mh * 4);
  for (std::size_t i = 0; i < mask_pixels.size(); ++i) mask_pixels[i] = float((i / 4) % 5) / 4.0f;
  State state;
  state.grain_options.scale.value = 20.0f;
  state.grain_options.amount.value = 70.0f;
  const auto args = impl::FilmGrainKernelImpl::args(state.grain_options);
  for (const auto& [gw, gh] : {std::pair<std::uint64_t, std::uint64_t>{151, 83}, {401, 223}}) {
    SCOPED_TRACE(::testing::Message() << gw << "x" << gh);
    std::mt19937 engine(4);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    Pixels grain_pixels(gw * gh * 4);
    for (float& v : grain_pixels) v = u(engine);
    const Texture destination = texture(kW, kH, image);
    impl::FilmGrainKernelImpl(queue(), state, false, destination, texture(gw, gh, grain_pixels),
                              texture(mw, mh, mask_pixels))
        .process();
    const Pixels out = read(destination);
    const auto grain_at = [&](int x, int y) {
      x = std::clamp(x, 0, int(gw) - 1);
      y = std::clamp(y, 0, int(gh) - 1);
      return pixel(grain_pixels, (std::size_t(y) * gw + std::size_t(x)) * 4);
    };
    for (std::uint64_t y = 0; y < kH; ++y)
      for (std::uint64_t x = 0; x < kW; ++x) {
        const vntr_float2 p =
            vntr_grain_position(int(x), int(y), int(kW), int(kH), int(gw), int(gh), args.scale);
        vntr_float4 g{0, 0, 0, 0};
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) {
            const vntr_float4 t = grain_at(int(std::floor(p.x)) + i, int(std::floor(p.y)) + j);
            g = {g.x + t.x / 9, g.y + t.y / 9, g.z + t.z / 9, g.w + t.w / 9};
          }
        const std::size_t i = (y * kW + x) * 4;
        const vntr_float4 e =
            vntr_grain_resampled(pixel(image, i), g, mask_pixels[i], args.amount, args.shadows,
                                 args.midtones, args.highlights);
        ASSERT_NEAR(out[i], e.x, 2e-5f) << x << "," << y;
        ASSERT_NEAR(out[i + 1], e.y, 2e-5f) << x << "," << y;
        ASSERT_NEAR(out[i + 2], e.z, 2e-5f) << x << "," << y;
        ASSERT_EQ(out[i + 3], image[i + 3]);
      }
  }
}

TEST_F(GrainDeviceTest, ScanGrainMatchesHostMaths) {
  Pixels image = ramp(kW, kH);
  for (float& v : image) v /= 3800.0f;
  const Texture destination = texture(kW, kH, Pixels(kW * kH * 4, -1.0f));
  const float scale = 1.7f, amount = 0.4f, s = 0.3f, m = 0.9f, h = 0.5f, cluster = 1.6f;
  const float color = 0.5f, rotation = 1.0f, timer = 0.375f;
  const Texture source = texture(kW, kH, image);
  Kernel(queue(), ScanGrainKernel::kName, [&](CommandEncoder& encoder) {
    ArgList(encoder, 2)
        .f32(scale)
        .f32(amount)
        .f32(s)
        .f32(m)
        .f32(h)
        .f32(cluster)
        .flag(true)
        .f32(color)
        .f32(rotation)
        .f32(timer);
  }).process(source, destination);
  const Pixels out = read(destination);
  for (std::uint64_t y = 0; y < kH; ++y)
    for (std::uint64_t x = 0; x < kW; ++x) {
      const std::size_t i = (y * kW + x) * 4;
      const vntr_float4 e = vntr_scan_grain_pixel(pixel(image, i), int(x), int(y), scale, amount, s,
                                                  m, h, cluster, 1, color, rotation, timer);
      ASSERT_NEAR(out[i], e.x, 2e-4f) << x << "," << y;
      ASSERT_NEAR(out[i + 1], e.y, 2e-4f) << x << "," << y;
      ASSERT_NEAR(out[i + 2], e.z, 2e-4f) << x << "," << y;
      ASSERT_EQ(out[i + 3], 1.0f);
    }
}

// Both grain types, seeded through random::seed_all.
TEST_F(GrainDeviceTest, SeededGrain) {
  for (const std::int32_t type : {0, 1}) {
    SCOPED_TRACE(type == 0 ? "film grain" : "scan grain");
    const State state = grain_state(type);
    const Pixels grey = flat(0.5f);
    const Pixels a = grain(state, grey, 1);
    EXPECT_EQ(grain(state, grey, 1), a);
    EXPECT_NE(grain(state, grey, 2), a);

    const auto [mean, spread] = statistics(a);
    EXPECT_NEAR(mean, 0.5, 0.01);
    EXPECT_GT(spread, 1e-3);
    double previous = spread;
    for (const float amount : {50.0f, 100.0f}) {
      State more = state;
      more.grain_options.amount.value = amount;
      const double s = statistics(grain(more, grey, 1)).second;
      EXPECT_GT(s, previous) << amount;
      previous = s;
    }
    // No mask: every 8x8 block gets grain.
    for (std::uint64_t by = 0; by + 8 <= kH; by += 8)
      for (std::uint64_t bx = 0; bx + 8 <= kW; bx += 8) {
        float lo = 1.0f, hi = 0.0f;
        for (std::uint64_t y = by; y < by + 8; ++y)
          for (std::uint64_t x = bx; x < bx + 8; ++x) {
            lo = std::min(lo, a[(y * kW + x) * 4]);
            hi = std::max(hi, a[(y * kW + x) * 4]);
          }
        EXPECT_GT(hi - lo, 1e-4f) << bx << "," << by;
      }
    for (std::size_t i = 3; i < a.size(); i += 4) ASSERT_EQ(a[i], type == 1 ? 1.0f : 0.3f);
  }
}

// The default canvas at a frame that is not a multiple of the work-group sizes, on the
// device: the grain texture is made, filled and resampled.
TEST_F(GrainDeviceTest, DefaultCanvasOnASmallFrame) {
  const Pixels grey = flat(0.5f, 1.0f, 211, 119);
  const Pixels out = grain(State{}, grey, 8, 211, 119);
  const auto [mean, spread] = statistics(out);
  EXPECT_NEAR(mean, 0.5, 0.01);
  EXPECT_GT(spread, 1e-3);
}

// The canvas kept from frame to frame holds nothing of an earlier frame: after frames of
// another size and of other seeds, a seed gives the grain it gave on a fresh canvas.
TEST_F(GrainDeviceTest, KeptCanvasGivesTheGrainOfAFreshOne) {
  Pixels image = ramp(kW, kH);
  for (float& v : image) v /= 3800.0f;
  const State state = grain_state(0);
  impl::grain_canvas_cache::instance().clear();
  const Pixels fresh = grain(state, image, 5);
  grain(state, flat(0.8f, 0.3f, kW + 6, kH), 6, kW + 6, kH);
  grain(state, flat(0.1f), 7);
  EXPECT_EQ(grain(state, image, 5), fresh);
}

TEST_F(GrainDeviceTest, MissingTexturesLeaveTheImageUntouched) {
  const Pixels image = flat(0.25f);
  for (const std::int32_t type : {0, 1}) {
    const Texture t = texture(kW, kH, image);
    const State state = grain_state(type);
    const std::function<void(Texture, Texture)> run = [&](Texture s, Texture d) {
      if (type == 1) {
        ScanGrainKernel(queue(), state, s, d).process();
      } else {
        FilmGrainKernel(queue(), state, s, d).process();
      }
    };
    EXPECT_NO_THROW(run(nullptr, t));
    EXPECT_NO_THROW(run(t, nullptr));
    EXPECT_NO_THROW(run(nullptr, nullptr));
    EXPECT_EQ(read(t), image);
  }
}

}  // namespace
}  // namespace vantrell
