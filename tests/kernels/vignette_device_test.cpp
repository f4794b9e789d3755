/*
 * Runs the vignette kernel on a device and judges the pixels read back. Each test fills a State
 * and hands it to run(), which uploads a source, processes the kernel into a second texture and
 * returns its floats, four per pixel, row by row. One test compares them with the shared pixel
 * function evaluated on the host; the others turn them into brightness factors with gain() and
 * check the shape of the falloff.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "framework/shaders/shared/vignette.h"
#include "kernels/vignette.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class VignetteDeviceTest : public testing::DeviceTest {
 protected:
  // The vignette of a frame of value (0.8, 0.6, 0.4, 0.3) or of `pixels`.
  std::vector<float> run(const State& state, std::vector<float> pixels = {},
                         ViewportPtr viewport = {}, std::uint64_t w = kW, std::uint64_t h = kH) {
    // An empty vector stands for the constant frame, whose red of 0.8 is what gain() divides by.
    if (pixels.empty()) {
      for (std::uint64_t i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {0.8f, 0.6f, 0.4f, 0.3f});
    }
    const Texture source = texture(w, h, pixels);
    // The destination starts at -1, so a pixel the kernel did not write would read as a gain of
    // -1.25 and fail the comparisons.
    const Texture destination = texture(w, h, std::vector<float>(w * h * 4, -1.0f));
    VignetteKernel kernel(queue(), state, source, destination);
    kernel.set_aux_texture(std::move(viewport));
    kernel.process();
    return read(destination);
  }
  // A gradient of 30 with a feather of 0: nearly a step, so pixels on either side of the edge have
  // either full brightness or the full exposure change.
  static State hard_edge(float exposure) {
    State state;
    state.vignette_options.gradient[0].value = 30.0f;
    state.vignette_options.gradient[1].value = 0.0f;
    state.vignette_options.exposure.value = exposure;
    return state;
  }
  // Meaningful only for the constant frame, since it reads the red channel and assumes the source
  // held 0.8 there.
  static float gain(const std::vector<float>& out, std::uint64_t w, std::uint64_t x,
                    std::uint64_t y) {
    return out[(y * w + x) * 4] / 0.8f;
  }
};

// Device equals the shared maths on a ramp, with a viewport, a ratio and an off-centre
// centre; pixels outside the region keep their colour.
TEST_F(VignetteDeviceTest, DeviceMatchesHostMaths) {
  std::vector<float> pixels = ramp(kW, kH);
  for (float& v : pixels) v /= 4000.0f;
  State state;
  state.vignette_options.position.coord = {0.3f, -0.4f};
  state.vignette_options.ratio.value = -40.0f;
  state.vignette_options.exposure.value = -1.5f;
  state.vignette_options.opacity.value = 80.0f;
  state.vignette_options.gradient[1].value = 30.0f;
  const Viewport viewport{{0.1f, 0.2f}, {0.6f, 0.5f}};
  const std::vector<float> out = run(state, pixels, std::make_shared<Viewport>(viewport));
  // The host side takes its constants from the kernel's own args(), so this test compares only the
  // per-pixel maths; how the options become arguments is checked in vignette_test.cpp.
  const auto a = VignetteKernel::args(state.vignette_options, kW, &viewport);
  std::size_t unchanged = 0;
  for (std::uint64_t y = 0; y < kH; ++y)
    for (std::uint64_t x = 0; x < kW; ++x) {
      const std::size_t i = (y * kW + x) * 4;
      const vntr_float4 c{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
      const vntr_float4 e =
          vntr_vignette_pixel(c, int(x), int(y), int(kW), int(kH), {a.centre.x(), a.centre.y()},
                              a.start, a.end, a.exposure, a.ratio, a.opacity, a.gate_height,
                              a.gate_offset_y, a.gate_border_y, a.gate_left, a.gate_right,
                              {a.roi_min.x(), a.roi_min.y()}, {a.roi_max.x(), a.roi_max.y()});
      ASSERT_NEAR(out[i], e.x, 1e-5f) << x << "," << y;
      ASSERT_NEAR(out[i + 1], e.y, 1e-5f) << x << "," << y;
      ASSERT_NEAR(out[i + 2], e.z, 1e-5f) << x << "," << y;
      ASSERT_EQ(out[i + 3], c.w);
      const float px = (float(x) + 0.5f) / kW, py = (float(y) + 0.5f) / kH;
      // A viewport is an origin and a size: 0.1 + 0.6 and 0.2 + 0.5 both end at 0.7. Pixel centres
      // are compared, with the low edge inside and the high edge outside.
      if (px < 0.1f || px >= 0.7f || py < 0.2f || py >= 0.7f) {
        ASSERT_EQ(out[i], c.x) << x << "," << y;
        ++unchanged;
      }
    }
  // Without this the exact comparison above could pass by never having run.
  EXPECT_GT(unchanged, 0u);
}

TEST_F(VignetteDeviceTest, HardEdgeKeepsTheCentreAndHalvesTheCorners) {
  // Exposure counts in stops: -1 gives a factor of 2^-1 = 0.5 beyond the edge.
  const std::vector<float> out = run(hard_edge(-1.0f));
  EXPECT_NEAR(gain(out, kW, kW / 2, kH / 2), 1.0f, 1e-6f);
  for (const auto& [x, y] : {std::pair{0ul, 0ul}, {kW - 1, 0ul}, {0ul, kH - 1}, {kW - 1, kH - 1}}) {
    EXPECT_NEAR(gain(out, kW, x, y), 0.5f, 1e-6f) << x << "," << y;
  }
  for (std::size_t i = 3; i < out.size(); i += 4) ASSERT_EQ(out[i], 0.3f);

  // Centre (-1, -1) is texel (0, 0), the first row of the host image.
  State corner = hard_edge(-1.0f);
  // Positions run from -1 to 1 and map to (p + 1) / 2, so -1 becomes 0.
  corner.vignette_options.position.coord = {-1.0f, -1.0f};
  const std::vector<float> moved = run(corner);
  EXPECT_NEAR(gain(moved, kW, 0, 0), 1.0f, 1e-6f);
  EXPECT_NEAR(gain(moved, kW, kW - 1, kH - 1), 0.5f, 1e-6f);
  // The middle of the frame, untouched before, now lies beyond the edge around the moved centre.
  EXPECT_NEAR(gain(moved, kW, kW / 2, kH / 2), 0.5f, 1e-6f);
}

// Along rays from the centre the darkening never lessens.
TEST_F(VignetteDeviceTest, WeightNeverFallsAlongARay) {
  // The default options give a soft falloff and a negative exposure, so brightness can change
  // gradually along the whole ray.
  const std::vector<float> out = run(State{});
  const int cx = int(kW) / 2, cy = int(kH) / 2;
  // Steps in whole pixels: the axes, two diagonals and one slanted direction that neither covers.
  for (const auto& [dx, dy] :
       {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {2, -1}}) {
    float previous = gain(out, kW, cx, cy);
    for (int x = cx + dx, y = cy + dy; x >= 0 && x < int(kW) && y >= 0 && y < int(kH);
         x += dx, y += dy) {
      const float g = gain(out, kW, x, y);
      ASSERT_LE(g, previous + 1e-6f) << dx << "," << dy << " at " << x << "," << y;
      // Comparing with the neighbour, not the centre, catches a local rise even where the pixel is
      // still darker than the centre.
      previous = g;
    }
  }
}

// Ratio +100 doubles the ellipse's width: along the centre row the weight at 2d from the
// centre is the round ellipse's at d; along the centre column nothing changes.
TEST_F(VignetteDeviceTest, RatioStretchesTheEllipseHorizontally) {
  // Odd sizes put a pixel centre exactly in the middle: (200 + 0.5) / 401 = 0.5. The largest d is
  // 401 / 4 = 100, so 200 + 2 * 100 = 400 is the last column.
  constexpr std::uint64_t w = 401, h = 101;
  State round;
  round.vignette_options.exposure.value = -1.0f;
  round.vignette_options.gradient[1].value = 20.0f;
  State wide = round;
  wide.vignette_options.ratio.value = 100.0f;
  const std::vector<float> a = run(round, {}, {}, w, h);
  const std::vector<float> b = run(wide, {}, {}, w, h);
  for (std::uint64_t d = 0; d <= w / 4; ++d) {
    ASSERT_NEAR(gain(b, w, w / 2 + 2 * d, h / 2), gain(a, w, w / 2 + d, h / 2), 1e-5f) << d;
  }
  for (std::uint64_t y = 0; y < h; ++y)
    ASSERT_NEAR(gain(b, w, w / 2, y), gain(a, w, w / 2, y), 1e-6f);
  // Shows that the round vignette does darken along this row, so the comparisons above are not
  // between constant ones.
  EXPECT_LT(gain(a, w, w / 2 + 50, h / 2), 0.9f);
}

}  // namespace
}  // namespace vantrell
