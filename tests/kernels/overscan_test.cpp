#include "kernels/overscan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "framework/shaders/shared/overscan.h"
#include "kernels/overscan_assembly.h"
#include "kernels/overscan_gate_cache.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

// A gate of 1000x500 pixels whose opening (700x400) lies left of centre: centre (0.45, 0.5).
OverscanBundleDefinition off_centre_gate() {
  OverscanBundleDefinition gate;
  gate.frame_size = {1000.0f, 500.0f};
  gate.corners = {math::float2{100.0f, 50.0f}, math::float2{100.0f, 450.0f},
                  math::float2{800.0f, 450.0f}, math::float2{800.0f, 50.0f}};
  return gate;
}

constexpr PixelSize kPicture{1920, 1080};

TEST(OverscanPlacementTest, ScaleFlipAndOrientation) {
  const OverscanBundleDefinition gate = off_centre_gate();
  const float fx = gate.get_center().x() - 0.5f;
  states::Overscan o;
  o.offset_x.value = 50.0f;   // 0.25
  o.offset_y.value = -20.0f;  // -0.1
  o.scale.value = o.scale.in_max;
  OverscanPlacement p = overscan_placement(gate, kPicture, o);
  EXPECT_GT(p.fit, 1.0f);
  EXPECT_FLOAT_EQ(p.zoom, p.fit);
  EXPECT_FLOAT_EQ(p.g, 0.25f);
  EXPECT_FLOAT_EQ(p.h, -0.1f);
  o.scale.value = o.scale.in_min;
  p = overscan_placement(gate, kPicture, o);
  EXPECT_FLOAT_EQ(p.zoom, 1.0f);
  EXPECT_FLOAT_EQ(p.g, fx + 0.25f);
  o.flip = true;
  const OverscanPlacement flipped = overscan_placement(gate, kPicture, o);
  EXPECT_FLOAT_EQ(flipped.g, -fx + 0.25f);
  EXPECT_FLOAT_EQ(flipped.h, p.h);
  EXPECT_FLOAT_EQ(flipped.lens, p.lens);
  o.flip = false;
  o.film_orientation = 1;
  const OverscanPlacement vertical = overscan_placement(gate, kPicture, o);
  EXPECT_FLOAT_EQ(vertical.ox, -0.1f);
  EXPECT_FLOAT_EQ(vertical.oy, 0.25f);
  EXPECT_FLOAT_EQ(vertical.h, 0.25f);
}

// A centred gate no wider in aspect than the picture fits at exactly 1: no zoom room, g = ox.
TEST(OverscanPlacementTest, CentredGateAtFitOneIsFinite) {
  OverscanBundleDefinition gate;
  gate.frame_size = {1000.0f, 800.0f};
  gate.corners = {math::float2{200.0f, 200.0f}, math::float2{200.0f, 600.0f},
                  math::float2{800.0f, 600.0f}, math::float2{800.0f, 200.0f}};
  for (const float scale : {0.0f, 40.0f, 100.0f}) {
    states::Overscan o;
    o.scale.value = scale;
    o.offset_x.value = 20.0f;
    const OverscanPlacement p = overscan_placement(gate, kPicture, o);
    EXPECT_FLOAT_EQ(p.fit, 1.0f) << scale;
    EXPECT_TRUE(std::isfinite(p.g)) << scale;
    EXPECT_FLOAT_EQ(p.g, 0.1f) << scale;
    EXPECT_FLOAT_EQ(p.h, 0.0f) << scale;
  }
}

TEST(OverscanParamsTest, Layout) {
  EXPECT_EQ(sizeof(overscan_params_t), 72u);
  const std::size_t offsets[] = {
      VNTR_OFFSETOF(overscan_params_t, gate.l_offset),
      VNTR_OFFSETOF(overscan_params_t, gate.r_offset),
      VNTR_OFFSETOF(overscan_params_t, gate.t_offset),
      VNTR_OFFSETOF(overscan_params_t, gate.b_offset),
      VNTR_OFFSETOF(overscan_params_t, perforation.l_offset),
      VNTR_OFFSETOF(overscan_params_t, perforation.r_offset),
      VNTR_OFFSETOF(overscan_params_t, perforation.left_opacity),
      VNTR_OFFSETOF(overscan_params_t, perforation.right_opacity),
      VNTR_OFFSETOF(overscan_params_t, perforation.exposure),
      VNTR_OFFSETOF(overscan_params_t, perforation.pad),
      VNTR_OFFSETOF(overscan_params_t, opacity)};
  const std::size_t expected[] = {0, 8, 16, 24, 32, 40, 48, 52, 56, 60, 64};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(offsets[i], expected[i]) << i;
}

// The perforation sides, "flip" and "perforation_mode" 2, and the right strip's origin.
TEST(OverscanParamsTest, PerforationSides) {
  const struct {
    std::uint8_t has_left, has_right;
    bool flip;
    std::int32_t mode;
    float left, right;
  } cases[] = {{1, 0, false, 0, 1.0f, 0.0f}, {1, 0, true, 0, 0.0f, 1.0f},
               {0, 1, true, 0, 1.0f, 0.0f},  {0, 0, true, 0, 1.0f, 1.0f},
               {0, 0, false, 0, 0.0f, 0.0f}, {1, 1, true, 0, 1.0f, 1.0f},
               {1, 1, false, 2, 0.0f, 0.0f}};
  for (const auto& c : cases) {
    OverscanBundleDefinition gate = off_centre_gate();
    gate.perforations[0].has_left = c.has_left;
    gate.perforations[0].has_right = c.has_right;
    gate.exposure_bias = 0.5f;
    states::Overscan o;
    o.flip = c.flip;
    o.perforation_mode = c.mode;
    o.exposure = 1.0f;
    const overscan_params_t p = OverscanAssembler::params(gate, o, 400.0f, 40.0f);
    SCOPED_TRACE(::testing::Message() << int(c.has_left) << int(c.has_right) << c.flip << c.mode);
    EXPECT_EQ(p.perforation.left_opacity, c.left);
    EXPECT_EQ(p.perforation.right_opacity, c.right);
    EXPECT_FLOAT_EQ(p.perforation.r_offset.x, 0.9f);
    EXPECT_EQ(p.perforation.r_offset.y, 0.0f);
    EXPECT_FLOAT_EQ(p.perforation.exposure, 1.5f);
    EXPECT_EQ(p.opacity, 1.0f);
  }
}

// Host maths: a transparent overlay or opacity 0 leaves the picture; the base alpha stays.
TEST(OverscanMathsTest, OverlayKeepsPictureAndAlpha) {
  const vntr_float4 base{0.2f, 0.4f, 0.6f, 0.3f};
  const vntr_float4 cases[][2] = {{{0.9f, 0.1f, 0.5f, 0.0f}, {1.0f, 0, 0, 0}},
                                  {{0.9f, 0.1f, 0.5f, 1.0f}, {0.0f, 0, 0, 0}}};
  for (const auto& c : cases) {
    const vntr_float4 r = vntr_overscan_overlay(base, c[0], c[1].x);
    EXPECT_FLOAT_EQ(r.x, base.x);
    EXPECT_FLOAT_EQ(r.y, base.y);
    EXPECT_FLOAT_EQ(r.z, base.z);
    EXPECT_EQ(r.w, base.w);
  }
  const vntr_float4 r = vntr_overscan_overlay(base, {0.9f, 0.1f, 0.5f, 1.0f}, 1.0f);
  EXPECT_FLOAT_EQ(r.x, 0.9f);
  EXPECT_EQ(r.w, base.w);
  EXPECT_EQ(vntr_overscan_mask(0.3f, 0.0f), 0.7f);
  EXPECT_EQ(vntr_overscan_mask(0.8f, 0.7f), 0.0f);
  EXPECT_EQ(vntr_overscan_mask(0.0f, 0.0f), 1.0f);
  EXPECT_EQ(vntr_overscan_repeat_row(5.0f, 10.0f, 20.0f), 25.0f);
  EXPECT_EQ(vntr_overscan_repeat_row(31.0f, 10.0f, 20.0f), 11.0f);
  EXPECT_EQ(vntr_overscan_repeat_row(15.0f, 10.0f, 20.0f), 15.0f);
}

// The transform's sampling position (fractions of the source): identity, scale 0.5 about
// the centre, a move by (x, y) (x = 0.1 shows at p the source 0.1 of the frame further right:
// the picture moves left), a quarter turn in the gate weave's sense.
TEST(OverscanMathsTest, TransformMapping) {
  const struct {
    vntr_float2 size, p;
    float scale, x, y, angle;
    vntr_float2 expected;
  } cases[] = {
      {{100.0f, 50.0f}, {10.5f, 7.5f}, 1.0f, 0.0f, 0.0f, 0.0f, {0.105f, 0.15f}},
      {{100.0f, 50.0f}, {75.0f, 37.5f}, 0.5f, 0.0f, 0.0f, 0.0f, {1.0f, 1.0f}},
      {{100.0f, 50.0f}, {60.0f, 25.0f}, 1.0f, 0.1f, -0.2f, 0.0f, {0.7f, 0.3f}},
      {{100.0f, 50.0f}, {60.0f, 25.0f}, 2.0f, 0.1f, -0.2f, 0.0f, {0.65f, 0.3f}},
      {{100.0f, 100.0f}, {75.0f, 50.0f}, 1.0f, 0.0f, 0.0f, 1.5707963f, {0.5f, 0.75f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y << " scale " << c.scale << " angle " << c.angle);
    const vntr_float2 q = vntr_overscan_transform(c.p, c.size, c.scale, c.scale, c.x, c.y, c.angle);
    EXPECT_NEAR(q.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(q.y, c.expected.y, 1e-6f);
  }
}

class OverscanTest : public testing::RecordingTest {};

// The offset is half the size difference, from zero on every run of the same kernel.
TEST_F(OverscanTest, OverlayOffset) {
  const Texture destination = texture(300, 120);
  OverscanOverlayKernel kernel(queue_, texture(300, 120), destination, texture(300, 120), 1.0f);
  kernel.process();
  kernel.set_overlay(texture(200, 120));
  kernel.process();
  kernel.process();
  const auto launches = launches_of(OverscanOverlayKernel::kName);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(float2_arg(launches[0], 6), (math::float2{0.0f, 0.0f}));
  for (int i : {1, 2}) EXPECT_EQ(float2_arg(launches[i], 6), (math::float2{50.0f, 0.0f})) << i;
  EXPECT_FLOAT_EQ(float_arg(launches[0], 3), 1.0f);
  EXPECT_FALSE(bool_arg(launches[0], 4));
  EXPECT_FALSE(bool_arg(launches[0], 5));
}

// The window over a picture: a larger overlay is cut at both ends by the floor of its size
// times half the relative difference (an odd difference leaves one texel more, centred by a
// half-pixel offset); a smaller or equal one is laid whole.
TEST_F(OverscanTest, CentredWindowAndItsOffset) {
  const struct {
    std::uint64_t ow, oh, w, h;
    OverscanOverlayKernel::Window window;
    math::float2 offset;
  } cases[] = {
      {320, 200, 300, 180, {10, 10, 300, 180}, {0.0f, 0.0f}},
      {305, 180, 300, 180, {2, 0, 301, 180}, {-0.5f, 0.0f}},
      {200, 190, 300, 180, {0, 5, 200, 180}, {50.0f, 0.0f}},
      {300, 100, 300, 180, {0, 0, 300, 100}, {0.0f, 40.0f}},
      {3, 3, 1, 1, {1, 1, 1, 1}, {0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ow << "x" << c.oh << " over " << c.w << "x" << c.h);
    const OverscanOverlayKernel::Window w = OverscanOverlayKernel::centred(*texture(c.ow, c.oh), c.w, c.h);
    EXPECT_EQ(w.x, c.window.x);
    EXPECT_EQ(w.y, c.window.y);
    EXPECT_EQ(w.width, c.window.width);
    EXPECT_EQ(w.height, c.window.height);
    EXPECT_EQ(OverscanOverlayKernel::offset(*texture(c.w, c.h), w), c.offset);
  }
}

// A frame of four edge pieces on the recording back end.
std::shared_ptr<OverscanSplit> gate_frame(const Texture& like) {
  auto frame = std::make_shared<OverscanSplit>();
  frame->desc = like->get_desc();
  frame->left = frame->right = frame->top = frame->bottom = like;
  return frame;
}

class OverscanGateCacheTest : public testing::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    impl::overscan_gate_cache::instance().clear();
  }
  void TearDown() override {
    impl::overscan_gate_cache::instance().clear();
    RecordingTest::TearDown();
  }
  std::size_t compositions() const { return launches_of(OverscanAssembleKernel::kName).size(); }
};

// A gate frame is composed once while it stays among the latest kCapacity; other offsets or
// another frame (new settings or size) compose again, and the oldest is dropped.
TEST_F(OverscanGateCacheTest, ComposesEachFrameOnce) {
  auto& cache = impl::overscan_gate_cache::instance();
  const gate_t offsets = vntr_overscan_default_params().gate;
  const auto first = gate_frame(texture(40, 20));
  const Texture image = cache.get(queue_, first, offsets);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->get_width(), 40u);
  EXPECT_EQ(cache.get(queue_, first, offsets), image);
  EXPECT_EQ(compositions(), 1u);
  gate_t moved = offsets;
  moved.t_offset.y = 0.1f;
  EXPECT_NE(cache.get(queue_, first, moved), image);
  EXPECT_EQ(compositions(), 2u);
  for (std::size_t i = 0; i < impl::overscan_gate_cache::kCapacity; ++i) cache.get(queue_, gate_frame(texture(8, 4)), offsets);
  EXPECT_EQ(cache.size(), impl::overscan_gate_cache::kCapacity);
  EXPECT_NE(cache.get(queue_, first, offsets), image);
  EXPECT_EQ(compositions(), 3u + impl::overscan_gate_cache::kCapacity);
}

using OverscanGateCacheConcurrencyTest = OverscanGateCacheTest;

// Render threads asking for one frame at once share one image, composed once.
TEST_F(OverscanGateCacheConcurrencyTest, ThreadsShareOneComposition) {
  const auto frame = gate_frame(texture(40, 20));
  const gate_t offsets = vntr_overscan_default_params().gate;
  std::vector<Texture> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) {
    threads.emplace_back([&] { slot = impl::overscan_gate_cache::instance().get(queue_, frame, offsets); });
  }
  for (auto& t : threads) t.join();
  for (const auto& image : seen) EXPECT_EQ(image, seen.front());
  EXPECT_TRUE(seen.front());
  EXPECT_EQ(compositions(), 1u);
}

TEST_F(OverscanTest, TransformArgumentOrder) {
  TransformKernel kernel(queue_, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, texture(30, 20), texture(30, 20));
  kernel.process();
  const auto launches = launches_of(TransformKernel::kName);
  ASSERT_EQ(launches.size(), 1u);
  const float expected[] = {4.0f, 5.0f, 1.0f, 2.0f, 3.0f};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(float_arg(launches[0], i + 2), expected[i]) << i + 2;
}

}  // namespace
}  // namespace vantrell
