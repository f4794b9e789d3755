// Gate weave on PoCL: neutral values, a shift with its unshifted strip, a quarter turn.
#include "kernels/gate_weave.h"

#include <gtest/gtest.h>

#include <numbers>

#include "framework/shaders/shared/gate_weave.h"

#include "tests/kernels/run_fixture.h"

namespace vantrell {
namespace {


// Runs the gate weave kernel on a device over pictures whose pixel values are known in closed
// form, then compares the pixels read back with where each one should have come from. weave()
// makes the State, smooth_picture() the input, and weave_frame() uploads, processes and reads
// back. Most cases run both out of place and in place, because a weave onto its own source must
// give the same result. Pixels whose sampling position leaves the picture are expected to keep
// their source value.
State weave(float x, float angle) {
  State state;
  state.gate_weave.translate_x = x;
  state.gate_weave.angle = angle;
  return state;
}

// A smooth picture: bilinear reads at texel centres return the texel.
std::vector<float> smooth_picture(std::uint64_t w, std::uint64_t h) {
  std::vector<float> pixels;
  for (std::uint64_t y = 0; y < h; ++y) {
    for (std::uint64_t x = 0; x < w; ++x) {
      // Each channel is affine in x and y, so a bilinear read between texels equals the same
      // formula at the fractional position. Alpha varies too, which shows whether it moves along
      // with the colours.
      pixels.insert(pixels.end(), {float(x) / float(w), float(y) / float(h),
                                   0.5f + 0.001f * float(x + y), 0.25f + 0.5f * float(y) / float(h)});
    }
  }
  return pixels;
}

class GateWeaveDeviceTest : public testing::KernelRunDeviceTest {
 protected:
  // Runs the weave out of place into a destination holding stale values, or in place.
  std::vector<float> weave_frame(const State& state, const std::vector<float>& pixels,
                                 std::uint64_t w, std::uint64_t h, bool in_place) const {
    const Texture source = texture(w, h, pixels);
    // In place, both names hold the same texture, so the read below sees the woven source.
    // Otherwise the fill of 7 lies above anything smooth_picture gives here, at most about 1.5, so
    // a pixel left unwritten shows up.
    const Texture destination =
        in_place ? source : texture(w, h, std::vector<float>(pixels.size(), 7.0f));
    GateWeaveKernel(queue(), state, source, destination, true).process();
    return read(destination);
  }
};

TEST_F(GateWeaveDeviceTest, NeutralValuesGiveTheInput) {
  const std::vector<float> pixels = testing::colour_ramp();
  for (const bool in_place : {false, true}) {
    expect_near(
        weave_frame(State{}, pixels, testing::kRampWidth, testing::kRampHeight, in_place), pixels, 1e-4f);
  }
}

TEST_F(GateWeaveDeviceTest, ATenthShiftShowsThePixelsAHundredToTheRightAndKeepsTheStrip) {
  constexpr std::uint64_t kW = 1000, kH = 6;
  const std::vector<float> pixels = smooth_picture(kW, kH);
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "out of place");
    const std::vector<float> out = weave_frame(weave(0.1f, 0.0f), pixels, kW, kH, in_place);
    for (std::uint64_t y = 0; y < kH; ++y) {
      for (std::uint64_t x = 0; x < kW; ++x) {
        // A shift of 0.1 is 100 of the 1000 columns. Column 899 reads 999, the last one; column
        // 900 would read 1000, outside the picture, so it and those after it keep their own
        // values.
        const std::uint64_t from = x < 900 ? x + 100 : x;
        for (int c = 0; c < 4; ++c) {
          ASSERT_NEAR(out[(y * kW + x) * 4 + c], pixels[(y * kW + from) * 4 + c], 1e-4f)
              << x << "," << y << " channel " << c;
        }
      }
    }
  }
}

TEST_F(GateWeaveDeviceTest, AQuarterTurnOnASquareTurnsTheContent) {
  // On a square a quarter turn maps the pixel grid onto itself, so each read lands on a texel
  // centre and no pixel falls outside. Pixel (5, 11) takes column 25 of row 5.
  constexpr std::uint64_t kN = 37;
  const std::vector<float> pixels = smooth_picture(kN, kN);
  const std::vector<float> out =
      weave_frame(weave(0.0f, std::numbers::pi_v<float> / 2), pixels, kN, kN, false);
  for (std::uint64_t y = 0; y < kN; ++y) {
    for (std::uint64_t x = 0; x < kN; ++x) {
      const std::uint64_t from = x * kN + (kN - 1 - y);  // source (36 - y, x)
      for (int c = 0; c < 4; ++c) {
        ASSERT_NEAR(out[(y * kN + x) * 4 + c], pixels[from * 4 + c], 1e-4f) << x << "," << y;
      }
    }
  }
}

// Zoomed, turned and shifted at once: on the affine picture a bilinear read is the picture's
// value at the position the host maths gives; pixels whose position leaves the picture keep
// the source, out of place and in place.
TEST_F(GateWeaveDeviceTest, AZoomedTurnedShiftedFrameSamplesWhereTheHostMathsSays) {
  constexpr std::uint64_t kW = 203, kH = 120;
  State state = weave(0.03f, 0.12f);
  state.gate_weave.scale = 1.1f;
  state.gate_weave.translate_y = -0.05f;
  const std::vector<float> pixels = smooth_picture(kW, kH);
  const float w = float(kW), h = float(kH);
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "out of place");
    const std::vector<float> out = weave_frame(state, pixels, kW, kH, in_place);
    int kept = 0, moved = 0;
    for (std::uint64_t y = 0; y < kH; ++y) {
      for (std::uint64_t x = 0; x < kW; ++x) {
        const auto& g = state.gate_weave;
        // Positions are fractions of the picture taken at pixel centres, hence the half pixel. The
        // aspect ratio goes along so that the turn is not skewed on a picture that is not square.
        const vntr_float2 uv = vntr_gate_weave_position(
            vntr_make_float2((float(x) + 0.5f) / w, (float(y) + 0.5f) / h), w / h, g.scale, g.translate_x,
            g.translate_y, g.angle);
        // Back to pixel indices: a position of 0.5 across 203 columns is 101.5 - 0.5 = 101, the
        // middle column.
        const float sx = uv.x * w - 0.5f, sy = uv.y * h - 0.5f;
        const float* o = &out[(y * kW + x) * 4];
        if (!vntr_gate_weave_inside(uv)) {
          // An exact comparison, since a kept pixel is copied and not interpolated.
          for (int c = 0; c < 4; ++c) ASSERT_EQ(o[c], pixels[(y * kW + x) * 4 + c]) << x << "," << y;
          // The affine formula holds only where all the texels around the position exist.
          // Positions within about a pixel of the border are inside but need a neighbour past the
          // edge, so they are neither compared nor counted.
          ++kept;
        } else if (sx > 0.01f && sx < w - 1.01f && sy > 0.01f && sy < h - 1.01f) {
          const float expected[4] = {sx / w, sy / h, 0.5f + 0.001f * (sx + sy), 0.25f + 0.5f * sy / h};
          for (int c = 0; c < 4; ++c) ASSERT_NEAR(o[c], expected[c], 1e-4f) << x << "," << y << " channel " << c;
          ++moved;
        }
      }
    }
    // The counts, out of 24360 pixels, make sure that both branches were really exercised and the
    // loop did not pass by skipping.
    EXPECT_GT(kept, 500);
    EXPECT_GT(moved, 5000);
  }
}

}  // namespace
}  // namespace vantrell
