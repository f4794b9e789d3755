// Gate weave's passes and argument table on the recording back end and its maths on the host.
#include "kernels/gate_weave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "framework/shaders/shared/gate_weave.h"
#include "tests/support/recording_fixture.h"
#include "tests/kernels/launch_args.h"

namespace vantrell {
namespace {

// Checks which launches the gate weave kernel records, and with which textures and scalars, then
// checks its position maths on the host without a device. A weave that changes something takes one
// launch out of place and two in place; a neutral one takes a plain copy or nothing. The host
// tests treat the per-pixel function as the reference: first it is held against positions worked
// out by hand, then the map computed once per frame is held against it.
class GateWeaveTest : public testing::RecordingTest {
 protected:
  // The qualified name is needed because this overload hides the base class's texture(w, h).
  Texture texture() const { return RecordingTest::texture(8, 4); }

  static State weave(float scale, float x, float y, float angle) {
    State state;
    state.gate_weave.scale = scale;
    state.gate_weave.translate_x = x;
    state.gate_weave.translate_y = y;
    state.gate_weave.angle = angle;
    return state;
  }
};

TEST_F(GateWeaveTest, OneLaunchWritesEveryPixelFromTheSourceWithTheFramesMap) {
  const Texture source = texture();
  const Texture destination = texture();
  const State state = weave(0.98f, 0.01f, -0.02f, 0.003f);
  GateWeaveKernel kernel(queue_, state, source, destination);
  kernel.process();
  const auto launches = backend_->launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].kernel_name, "kernel_gate_weave");
  EXPECT_EQ(texture_arg(launches[0], 0), source.get());
  EXPECT_EQ(texture_arg(launches[0], 1), destination.get());
  // The map depends on the picture's size, so it is computed for the same 8 x 4 as the textures.
  // Its three points go out as six floats, x before y, in slots 2 to 7.
  const VNTR_GateWeaveMap m = GateWeaveKernel::args(state, 8, 4);
  testing::expect_scalar_args(
      launches[0], 2, {m.origin.x, m.origin.y, m.along_x.x, m.along_x.y, m.along_y.x, m.along_y.y}, 0.0f);
}

TEST_F(GateWeaveTest, InPlaceWeavesIntoAScratchTextureAndCopiesItBack) {
  const Texture frame = texture();
  // The shift of 0.1 is there to make the weave non-neutral; with neutral values an in-place run
  // would record no launch at all.
  GateWeaveKernel kernel(queue_, weave(1.0f, 0.1f, 0.0f, 0.0f), frame, frame);
  kernel.process();
  const auto launches = backend_->launches();
  ASSERT_EQ(launches.size(), 2u);
  const TextureHolder* scratch = texture_arg(launches[0], 1);
  // The weave reads from positions away from the pixel it writes, so writing straight into the
  // frame could overwrite pixels that are still to be read.
  EXPECT_NE(scratch, frame.get());
  EXPECT_EQ(launches[0].kernel_name, "kernel_gate_weave");
  EXPECT_EQ(texture_arg(launches[0], 0), frame.get());
  EXPECT_EQ(launches[1].kernel_name, "kernel_vantrell_pass");
  EXPECT_EQ(texture_arg(launches[1], 0), scratch);
  EXPECT_EQ(texture_arg(launches[1], 1), frame.get());
}

TEST_F(GateWeaveTest, NeutralValuesCopyTheSourceOrLeaveItInPlace) {
  const Texture source = texture();
  const Texture destination = texture();
  GateWeaveKernel(queue_, State{}, source, destination).process();
  auto launches = backend_->launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].kernel_name, "kernel_vantrell_pass");
  EXPECT_EQ(texture_arg(launches[0], 0), source.get());
  EXPECT_EQ(texture_arg(launches[0], 1), destination.get());
  // Drops the copy recorded above, so that the empty list below speaks for the in-place run alone.
  backend_->clear();
  GateWeaveKernel(queue_, State{}, source, source).process();
  EXPECT_TRUE(backend_->launches().empty());
  // Neutral values do not excuse a null destination: the run must still throw.
  EXPECT_THROW(GateWeaveKernel(queue_, State{}, source, nullptr).process(), std::runtime_error);
}

// Positions of pixel centres on a W x H picture, in pixels.
struct Weave {
  // The shifts are fractions of the picture, so x = 0.1 is 100 pixels at a width of 1000. The
  // angle is in radians.
  float scale, x, y, angle;
};

vntr_float2 sampled_pixel(float px, float py, float w, float h, const Weave& a) {
  // The half pixel turns an index into a centre and is taken off again afterwards. Pixel 250 of
  // 1000 sits at 0.2505; a shift of 0.1 makes that 0.3505, which is pixel 350.
  const vntr_float2 uv = vntr_gate_weave_position(vntr_make_float2((px + 0.5f) / w, (py + 0.5f) / h), w / h,
                                                  a.scale, a.x, a.y, a.angle);
  return vntr_make_float2(uv.x * w - 0.5f, uv.y * h - 0.5f);
}

TEST_F(GateWeaveTest, NeutralShiftAndQuarterTurnPositions) {
  const struct {
    Weave args;
    float w, h, px, py;
    float sx, sy;
    bool inside;
  } cases[] = {
      {{1.0f, 0.0f, 0.0f, 0.0f}, 1000, 600, 0, 0, 0, 0, true},
      {{1.0f, 0.0f, 0.0f, 0.0f}, 1000, 600, 999, 599, 999, 599, true},
      {{1.0f, 0.1f, 0.0f, 0.0f}, 1000, 600, 250, 40, 350, 40, true},
      {{1.0f, 0.1f, 0.0f, 0.0f}, 1000, 600, 899, 40, 999, 40, true},
      {{1.0f, 0.1f, 0.0f, 0.0f}, 1000, 600, 900, 40, 1000, 40, false},
      // A quarter turn on a 37 x 37 square: (x, y) samples (36 - y, x).
      {{1.0f, 0.0f, 0.0f, std::numbers::pi_v<float> / 2}, 37, 37, 5, 11, 25, 5, true},
      {{1.0f, 0.0f, 0.0f, std::numbers::pi_v<float> / 2}, 37, 37, 36, 0, 36, 36, true},
      // Zooming in (scale below 1) samples closer to the centre.
      {{0.5f, 0.0f, 0.0f, 0.0f}, 1000, 600, 0, 0, 249.75f, 149.75f, true},
  };
  // The zoom case by hand: the centre of pixel 0 is 499.5 left of the middle, half of that is
  // 249.75, and 500 - 249.75 - 0.5 gives index 249.75.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << "," << c.py << " angle " << c.args.angle);
    const vntr_float2 s = sampled_pixel(c.px, c.py, c.w, c.h, c.args);
    EXPECT_NEAR(s.x, c.sx, 1e-3f);
    EXPECT_NEAR(s.y, c.sy, 1e-3f);
    const vntr_float2 uv = vntr_make_float2((s.x + 0.5f) / c.w, (s.y + 0.5f) / c.h);
    // The cases nearest the edge, sampling pixels 999 and 1000 of a 1000-wide picture, lie half a
    // pixel to either side of it, so float rounding cannot flip the answer.
    EXPECT_EQ(vntr_gate_weave_inside(uv) != 0, c.inside);
  }
  EXPECT_TRUE(GateWeaveKernel::neutral(State{}));
}

// The frame's map, found once on the host, gives every pixel the position the per-pixel maths
// gives it, to two thousandths of a pixel on a UHD frame.
TEST_F(GateWeaveTest, TheFramesMapGivesEachPixelItsPosition) {
  constexpr float kW = 3840, kH = 2160;
  for (const Weave& a : {Weave{1.0f, 0.0f, 0.0f, 0.0f}, Weave{0.97f, 0.004f, -0.003f, 0.02f},
                         Weave{1.05f, -0.1f, 0.2f, -1.3f}}) {
    SCOPED_TRACE(::testing::Message() << a.scale << " " << a.angle);
    const VNTR_GateWeaveMap m = vntr_gate_weave_map(kW, kH, a.scale, a.x, a.y, a.angle);
    // Corners, edges and points near the middle are enough for a linear map, and the far corner is
    // where rounding in its steps, multiplied by the index, grows largest.
    for (const float px : {0.0f, 1.0f, 1919.0f, 3839.0f}) {
      for (const float py : {0.0f, 1080.0f, 2159.0f}) {
        // The map takes plain pixel indices, without the half pixel, so its origin must already be
        // the position of the centre of pixel (0, 0).
        const vntr_float2 at = vntr_gate_weave_mapped(m.origin, m.along_x, m.along_y, px, py);
        const vntr_float2 s = sampled_pixel(px, py, kW, kH, a);
        // Near 1, neighbouring floats are up to about 5e-4 of a pixel apart at this width, so the
        // tolerance leaves room for a few roundings and no more.
        EXPECT_NEAR(at.x * kW - 0.5f, s.x, 2e-3f) << px << "," << py;
        EXPECT_NEAR(at.y * kH - 0.5f, s.y, 2e-3f) << px << "," << py;
      }
    }
  }
}

}  // namespace
}  // namespace vantrell
