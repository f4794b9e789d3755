#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/overscan.h"
#include "kernels/overscan.h"
#include "kernels/overscan_assembly.h"
#include "kernels/vignette.h"
#include "resources/gate_repository.h"
#include "resources/gates_cache.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class OverscanDeviceTest : public testing::DeviceTest {
 protected:
  static constexpr std::uint64_t kFw = 160, kFh = 90;

  struct Frame {
    std::vector<float> out;
    std::vector<std::string> hooks;  // "name:WxH" per hook call
    Texture mask;
  };

  Frame run_overscan(const State& state, std::vector<float> pixels = {},
                     ViewportPtr viewport = {}) {
    if (pixels.empty()) pixels = picture(kFw, kFh);
    const Texture source = texture(kFw, kFh, pixels);
    const Texture destination = texture(kFw, kFh, std::vector<float>(kFw * kFh * 4, -1.0f));
    // The same gate and perforation draws on every run.
    get_gates_cache()->refresh();
    random::seed_all(7);
    OverscanKernel kernel(queue(), state, source, destination);
    kernel.set_aux_texture(std::move(viewport));
    Frame f;
    for (const char* name : {"a", "b"}) {
      kernel.add_mask_hook([&f, &kernel, name] {
        const Texture& m = kernel.get_mask();
        f.hooks.push_back(std::string(name) + ":" + std::to_string(m->get_width()) + "x" +
                          std::to_string(m->get_height()));
      });
    }
    kernel.process();
    f.out = read(destination);
    f.mask = kernel.get_mask();
    return f;
  }
  static State enabled_state() {
    State state;
    state.overscan.enabled = true;
    return state;
  }
};

TEST_F(OverscanDeviceTest, TransformIdentityAndHalfScale) {
  const std::vector<float> pixels = picture(kW, kH);
  const Texture source = texture(kW, kH, pixels);
  const Texture destination = blank(kW, kH);
  TransformKernel(queue(), {}, source, destination).process();
  expect_near(read(destination), pixels, 1e-6f);
  TransformKernel(queue(), {0.0f, 0.0f, 0.0f, 0.5f, 0.5f}, source, destination).process();
  const std::vector<float> half = read(destination);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{36, 22}, std::pair{5, 20}}) {
    const std::size_t i = (y * kW + x) * 4;
    EXPECT_EQ(half[i], 0.0f);
    EXPECT_EQ(half[i + 3], 1.0f);
  }
  // The centre pixel keeps the centre of the picture.
  const std::size_t c = (11 * kW + 18) * 4;
  EXPECT_NEAR(half[c], pixels[c], 1e-5f);
}

// The overlay narrower than the picture is centred; columns beside it keep the picture.
TEST_F(OverscanDeviceTest, OverlayMatchesHostMaths) {
  const std::uint64_t ow = kW - 10;
  const std::vector<float> base = picture(kW, kH);
  std::vector<float> over = picture(ow, kH);
  for (std::size_t i = 3; i < over.size(); i += 4) over[i] = float((i / 4) % 5) / 4.0f;
  const Texture destination = blank(kW, kH);
  OverscanOverlayKernel(queue(), texture(kW, kH, base), destination, texture(ow, kH, over), 0.75f)
      .process();
  const std::vector<float> out = read(destination);
  for (std::uint64_t y = 0; y < kH; ++y)
    for (std::uint64_t x = 0; x < kW; ++x) {
      const std::size_t i = (y * kW + x) * 4;
      const vntr_float4 b{base[i], base[i + 1], base[i + 2], base[i + 3]};
      vntr_float4 e = b;
      if (x >= 5 && x < 5 + ow) {
        const std::size_t j = (y * ow + (x - 5)) * 4;
        e = vntr_overscan_overlay(b, {over[j], over[j + 1], over[j + 2], over[j + 3]}, 0.75f);
      }
      ASSERT_NEAR(out[i], e.x, 1e-5f) << x << "," << y;
      ASSERT_NEAR(out[i + 2], e.z, 1e-5f) << x << "," << y;
      ASSERT_EQ(out[i + 3], e.w) << x << "," << y;
    }
}

TEST_F(OverscanDeviceTest, ViewportOverlayOverBlack) {
  const Texture canvas = texture(kW, kH, std::vector<float>(kW * kH * 4, 0.5f));
  std::vector<float> over(4 * 4 * 4, 0.8f);
  for (std::size_t i = 3; i < over.size(); i += 4) over[i] = 0.5f;
  ViewportOverlayKernel(queue(), canvas, canvas, texture(4, 4, over), {10.0f, 6.0f}).process();
  const std::vector<float> out = read(canvas);
  EXPECT_EQ(out[(6 * kW + 10) * 4], 0.4f);
  EXPECT_EQ(out[(6 * kW + 10) * 4 + 3], 1.0f);
  EXPECT_EQ(out[(6 * kW + 14) * 4], 0.5f);
  EXPECT_EQ(out[(5 * kW + 10) * 4], 0.5f);
}

// The default gate: each hook once, in order, after the mask is set, with the destination's
// size, also on vertical film; the mask lies in [0, 1] and is white between the strips.
TEST_F(OverscanDeviceTest, DefaultGateHandsOverTheMask) {
  for (const int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    State state = enabled_state();
    state.overscan.film_orientation = orientation;
    const Frame f = run_overscan(state);
    const std::string size = std::to_string(kFw) + "x" + std::to_string(kFh);
    EXPECT_EQ(f.hooks, (std::vector<std::string>{"a:" + size, "b:" + size}));
    ASSERT_TRUE(f.mask);
    const std::vector<float> mask = read(f.mask);
    for (const float v : mask) {
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
    }
    // Between the strips: the middle column, or the middle row when the film lies on its side.
    const std::uint64_t n = orientation ? kFw : kFh;
    for (std::uint64_t k = 0; k < n; ++k) {
      const std::uint64_t x = orientation ? k : kFw / 2, y = orientation ? kFh / 2 : k;
      ASSERT_NEAR(mask[(y * kFw + x) * 4], 1.0f, 1e-5f) << x << "," << y;
    }
    for (const float v : f.out) ASSERT_TRUE(std::isfinite(v));
  }
}

// "perforation_mode" 2 draws the strips at opacity 0: the mask is white everywhere. A gate
// without perforation images gives no layer.
TEST_F(OverscanDeviceTest, AssemblerMaskAndMissingStrips) {
  const Texture work = blank(kFw, kFh);
  auto gate = std::make_shared<OverscanBundleDefinition>(
      *find_gate_by_name("film_gates_academy_super_35mm_137"));
  states::Overscan overscan;
  overscan.perforation_mode = 2;
  const auto layer = OverscanAssembler(work, gate, overscan, make_gates_cache()).assemble();
  ASSERT_TRUE(layer);
  for (const float v : read(layer->mask)) ASSERT_EQ(v, 1.0f);
  for (auto& set : gate->perforations) set.images = nullptr;
  overscan.perforation_mode = 0;
  EXPECT_FALSE(OverscanAssembler(work, gate, overscan, make_gates_cache()).assemble());
}

// Vertical film is turned back: a picture bright on its left stays bright on the left.
TEST_F(OverscanDeviceTest, VerticalFilmKeepsOrientation) {
  std::vector<float> pixels(kFw * kFh * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = i % 4 == 3 ? 1.0f : ((i / 4) % kFw < kFw / 2 ? 0.9f : 0.1f);
  State state = enabled_state();
  state.overscan.film_orientation = 1;
  const Frame f = run_overscan(state, pixels);
  const auto at = [&](std::uint64_t x, std::uint64_t y) { return f.out[(y * kFw + x) * 4]; };
  EXPECT_GT(at(kFw / 2 - 10, kFh / 2), 0.5f);
  EXPECT_LT(at(kFw / 2 + 10, kFh / 2), 0.5f);
}

// A viewport: the gate is laid over the full-frame canvas and the viewport's part comes back,
// with a mask of the destination's size, on either film orientation.
TEST_F(OverscanDeviceTest, ViewportPart) {
  for (const int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    State state = enabled_state();
    state.overscan.film_orientation = orientation;
    const auto viewport = std::make_shared<Viewport>(Viewport{{0.25f, 0.25f}, {0.5f, 0.5f}});
    const Frame f = run_overscan(state, {}, viewport);
    ASSERT_EQ(f.hooks.size(), 2u);
    EXPECT_EQ(f.mask->get_width(), kFw);
    EXPECT_EQ(f.mask->get_height(), kFh);
    for (const float v : f.out) ASSERT_TRUE(std::isfinite(v));
    for (std::size_t i = 3; i < f.out.size(); i += 4) ASSERT_GE(f.out[i], 0.0f);
  }
}

// Off, or an unknown gate: a copy, or the vignette when it is enabled; no hook, no mask.
TEST_F(OverscanDeviceTest, NoGateFallsBack) {
  const std::vector<float> pixels = picture(kFw, kFh);
  for (const bool vignette : {false, true}) {
    for (const bool unknown : {false, true}) {
      SCOPED_TRACE(::testing::Message() << vignette << unknown);
      State state;
      state.overscan.enabled = unknown;
      if (unknown) state.overscan.id = "no such gate";
      state.vignette_options.enabled = vignette;
      const Frame f = run_overscan(state);
      EXPECT_TRUE(f.hooks.empty());
      EXPECT_FALSE(f.mask);
      std::vector<float> expected = pixels;
      if (vignette) {
        const Texture destination = blank(kFw, kFh);
        VignetteKernel(queue(), state, texture(kFw, kFh, pixels), destination).process();
        expected = read(destination);
      }
      expect_near(f.out, expected, 1e-6f);
    }
  }
}

// With the vignette on, the fitted picture darkens; what the black gate frame hides stays
// black, and nothing turns NaN.
TEST_F(OverscanDeviceTest, VignetteInsideTheGate) {
  State state = enabled_state();
  const Frame plain = run_overscan(state);
  const Frame hidden = run_overscan(state, std::vector<float>(kFw * kFh * 4, 0.0f));
  state.vignette_options.enabled = true;
  state.vignette_options.exposure.value = -2.0f;
  const Frame vignetted = run_overscan(state);
  std::size_t darker = 0;
  for (std::size_t i = 0; i < plain.out.size(); ++i) {
    ASSERT_TRUE(std::isfinite(vignetted.out[i])) << i;
    if (i % 4 == 3) continue;
    ASSERT_LE(vignetted.out[i], plain.out[i] + 1e-6f) << i;
    darker += vignetted.out[i] < plain.out[i];
  }
  EXPECT_GT(darker, plain.out.size() / 8);
  EXPECT_EQ(hidden.out[0], 0.0f);
}

}  // namespace
}  // namespace vantrell
