#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/overscan.h"
#include "kernels/overscan.h"
#include "gpu/launch_log.h"
#include "kernels/overscan_assembly.h"
#include "kernels/overscan_gate_cache.h"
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

  Frame run_overscan(const State& state, std::vector<float> pixels = {}, ViewportPtr viewport = {},
                     std::uint64_t w = kFw, std::uint64_t h = kFh) {
    if (pixels.empty()) pixels = picture(w, h);
    const Texture source = texture(w, h, pixels);
    const Texture destination = texture(w, h, std::vector<float>(w * h * 4, -1.0f));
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

// Where the picture and the gate opening lie in a frame: the source's red runs from 0 to 1
// left to right, its green top to bottom, its blue is 1, so through a dark gate red / blue
// still reads the source's column and blue shows the opening.
class GatePlacementTest : public OverscanDeviceTest {
 protected:
  static constexpr std::uint64_t kSw = 320, kSh = 180;

  struct Placement {
    float opening_x, opening_y;  // the opening's centre on the middle row and column (pixels)
    float picture_x, picture_y;  // where the source's centre shows
  };

  Placement place(const State& state) {
    std::vector<float> pixels(kSw * kSh * 4);
    for (std::uint64_t y = 0; y < kSh; ++y)
      for (std::uint64_t x = 0; x < kSw; ++x) {
        float* px = &pixels[(y * kSw + x) * 4];
        px[0] = (float(x) + 0.5f) / float(kSw);
        px[1] = (float(y) + 0.5f) / float(kSh);
        px[2] = px[3] = 1.0f;
      }
    const Frame f = run_overscan(state, pixels, {}, kSw, kSh);
    const auto line = [&](bool row, std::uint64_t at, int channel) {
      std::vector<float> v;
      for (std::uint64_t k = 0; k < (row ? kSw : kSh); ++k) {
        const float* px = &f.out[((row ? at * kSw + k : k * kSw + at)) * 4];
        v.push_back(channel == 2 ? px[2] : px[channel] / px[2]);
      }
      return v;
    };
    Placement p{};
    std::pair<std::size_t, std::size_t> across = opening(line(true, kSh / 2, 2));
    p.opening_x = 0.5f * float(across.first + across.second) + 0.5f;
    p.picture_x = rise(line(true, kSh / 2, 0), across);
    const auto column = static_cast<std::uint64_t>(p.opening_x);
    const std::pair<std::size_t, std::size_t> down = opening(line(false, column, 2));
    p.opening_y = 0.5f * float(down.first + down.second) + 0.5f;
    p.picture_y = rise(line(false, column, 1), down);
    return p;
  }

  // The run around the middle that the gate lets light through: brighter than its dark frame.
  static std::pair<std::size_t, std::size_t> opening(const std::vector<float>& blue) {
    const float light = *std::min_element(blue.begin(), blue.end()) + 0.01f;
    std::size_t first = blue.size() / 2, last = first;
    while (first > 0 && blue[first - 1] > light) --first;
    while (last + 1 < blue.size() && blue[last + 1] > light) ++last;
    return {first, last};
  }
  // Where the values rise through 0.5 inside the run, in pixels (centres at k + 0.5).
  static float rise(const std::vector<float>& v, std::pair<std::size_t, std::size_t> run) {
    for (std::size_t k = run.first; k < run.second; ++k) {
      if (v[k] < 0.5f && v[k + 1] >= 0.5f) return float(k) + 0.5f + (0.5f - v[k]) / (v[k + 1] - v[k]);
    }
    ADD_FAILURE() << "no crossing in " << run.first << ".." << run.second;
    return 0.0f;
  }
  static State super_8mm() {
    State state = enabled_state();
    state.overscan.id = "film_gates_super_8mm_133";
    return state;
  }
};

// The Super 8mm opening lies right of the frame's centre; the picture sits in it.
TEST_F(GatePlacementTest, PictureSitsInTheOffCentreOpening) {
  const Placement p = place(super_8mm());
  EXPECT_GT(p.opening_x, kSw / 2.0f + 8.0f);
  EXPECT_NEAR(p.picture_x, p.opening_x, 1.0f);
  EXPECT_NEAR(p.picture_y, p.opening_y, 1.0f);
}

// A positive offset moves the picture right (x) or down (y) by that fraction of the frame;
// on the other axis it stays.
TEST_F(GatePlacementTest, OffsetsMoveThePictureRightAndDown) {
  const Placement base = place(super_8mm());
  const struct {
    float x, y;  // control values; 10 is 0.05 of the frame
  } cases[] = {{10.0f, 0.0f}, {0.0f, 10.0f}, {-10.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    State state = super_8mm();
    state.overscan.offset_x.value = c.x;
    state.overscan.offset_y.value = c.y;
    const Placement p = place(state);
    EXPECT_NEAR(p.picture_x - base.picture_x, RangedValue::map(state.overscan.offset_x) * kSw, 1.0f);
    EXPECT_NEAR(p.picture_y - base.picture_y, RangedValue::map(state.overscan.offset_y) * kSh, 1.0f);
  }
}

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

// The step's x = -0.25 moves the picture a quarter of the frame right: the columns it
// leaves are opaque black, the rest shows the source from a quarter further left.
TEST_F(OverscanDeviceTest, TransformMovesThePictureByMinusXY) {
  constexpr std::uint64_t w = 40, h = 8;
  const std::vector<float> pixels = ramp(w, h);
  const Texture destination = blank(w, h);
  TransformKernel(queue(), {-0.25f, 0.0f, 0.0f, 1.0f, 1.0f}, texture(w, h, pixels), destination).process();
  const std::vector<float> out = read(destination);
  for (std::uint64_t y = 0; y < h; ++y)
    for (std::uint64_t x = 0; x < w; ++x) {
      const std::size_t i = (y * w + x) * 4;
      if (x < w / 4) {
        ASSERT_EQ(out[i], 0.0f) << x << "," << y;
        ASSERT_EQ(out[i + 3], 1.0f) << x << "," << y;
      } else {
        ASSERT_NEAR(out[i], pixels[(y * w + x - w / 4) * 4], 1e-3f) << x << "," << y;
      }
    }
}

// On a picture whose values are affine in the position, each pixel shows the value where the
// host maths places it, or opaque black where that lies outside the picture: shrunk, grown,
// turned and moved, on rows whose last group of four is short.
TEST_F(OverscanDeviceTest, TransformSamplesWhereTheHostMathsSays) {
  constexpr std::uint64_t w = 61, h = 37;
  const float fw = float(w), fh = float(h);
  const auto value = [&](float x, float y) {  // the picture at (x, y), texel centres at whole numbers
    return std::array<float, 4>{x / fw, y / fh, 0.5f + 0.25f * (x - y) / fw, 1.0f};
  };
  std::vector<float> pixels;
  for (std::uint64_t y = 0; y < h; ++y)
    for (std::uint64_t x = 0; x < w; ++x) {
      const auto v = value(float(x), float(y));
      pixels.insert(pixels.end(), v.begin(), v.end());
    }
  const TransformKernel::Transform cases[] = {
      {-0.1f, 0.05f, 0.0f, 0.8f, 0.8f}, {0.05f, -0.02f, 0.3f, 1.3f, 1.1f}, {0.0f, 0.0f, -0.2f, 1.0f, 1.0f}};
  for (const auto& t : cases) {
    SCOPED_TRACE(::testing::Message() << t.x << "," << t.y << "," << t.angle << "," << t.scale_x);
    const Texture destination = blank(w, h);
    TransformKernel(queue(), t, texture(w, h, pixels), destination).process();
    const std::vector<float> out = read(destination);
    int black = 0, sampled = 0;
    for (std::uint64_t y = 0; y < h; ++y)
      for (std::uint64_t x = 0; x < w; ++x) {
        const vntr_float2 size{fw, fh};
        vntr_float2 q = vntr_overscan_transform({float(x) + 0.5f, float(y) + 0.5f}, size, t.scale_x, t.scale_y,
                                                t.x, t.y, t.angle);
        q = {q.x * fw, q.y * fh};
        const float* o = &out[(y * w + x) * 4];
        if (!vntr_overscan_inside(q, size)) {
          for (int c = 0; c < 4; ++c) ASSERT_EQ(o[c], c == 3 ? 1.0f : 0.0f) << x << "," << y;
          ++black;
        } else if (q.x > 0.51f && q.x < fw - 0.51f && q.y > 0.51f && q.y < fh - 0.51f) {
          const auto e = value(q.x - 0.5f, q.y - 0.5f);
          for (int c = 0; c < 4; ++c) ASSERT_NEAR(o[c], e[c], 1e-4f) << x << "," << y << " channel " << c;
          ++sampled;
        }
      }
    EXPECT_GT(sampled, int(w * h) / 3);
    if (t.scale_x < 1.0f) {
      EXPECT_GT(black, 0);
    }
  }
}

// A vignette set on the transform draws over the moved picture in the same pass what the vignette
// pass draws over the transform's output: the left edge darkens, the centre keeps its colour. The
// rows end in a short group; the cases read through the window of a row and texel by texel.
TEST_F(OverscanDeviceTest, TransformWithVignetteEqualsTheTwoPasses) {
  constexpr std::uint64_t w = 61, h = 37;
  const std::vector<float> pixels(w * h * 4, 0.8f);
  State state;
  state.vignette_options.enabled = true;
  state.vignette_options.gradient[0].value = 30.0f;
  state.vignette_options.gradient[1].value = 10.0f;
  state.vignette_options.exposure.value = -2.0f;
  state.vignette_options.ratio.value = 40.0f;
  state.vignette_options.position.coord = {0.1f, -0.1f};
  const VignetteKernel::Args vignette = VignetteKernel::args(state.vignette_options, w, nullptr);
  const TransformKernel::Transform cases[] = {{-0.05f, 0.02f, 0.0f, 1.1f, 1.1f}, {0.0f, 0.0f, 0.25f, 1.2f, 1.2f}};
  for (const auto& t : cases) {
    SCOPED_TRACE(::testing::Message() << t.angle);
    const Texture moved = blank(w, h), apart = blank(w, h), together = blank(w, h);
    TransformKernel(queue(), t, texture(w, h, pixels), moved).process();
    VignetteKernel(queue(), state, moved, apart).process();
    TransformKernel fused(queue(), t, texture(w, h, pixels), together);
    fused.set_vignette(vignette);
    fused.process();
    const std::vector<float> before = read(moved), expected = read(apart), out = read(together);
    expect_near(out, expected, 1e-6f);
    const std::size_t centre = ((h / 2) * w + w / 2) * 4, edge = ((h / 2) * w + 2) * 4;
    EXPECT_FLOAT_EQ(out[centre], before[centre]);
    EXPECT_GT(before[edge], 0.7f);
    EXPECT_LT(out[edge], 0.5f * before[edge]);
    EXPECT_EQ(out[edge + 3], before[edge + 3]);
  }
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

// The gate frame lays the edge pieces; the overlay lays the perforation strips over them, the
// right one mirrored, so its first column shows at the frame's right edge. The mask is 0
// under the strips and 1 between them.
TEST_F(OverscanDeviceTest, StripsLieOverTheEdgePiecesTheRightOneMirrored) {
  constexpr std::uint64_t w = 20, h = 10, sw = 3;
  const auto solid = [&](std::uint64_t pw, std::uint64_t ph, float r, float g, float b) {
    std::vector<float> px(pw * ph * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 1.0f;
    return texture(pw, ph, px);
  };
  std::vector<float> strip(sw * h * 4, 0.2f);
  for (std::uint64_t y = 0; y < h; ++y) strip[y * sw * 4] = strip[y * sw * 4 + 1] = strip[y * sw * 4 + 2] = 0.9f;
  for (std::size_t i = 3; i < strip.size(); i += 4) strip[i] = 1.0f;
  overscan_params_t params = vntr_overscan_default_params();
  params.perforation.r_offset.x = 1.0f - float(sw) / float(w);
  const Texture frame = blank(w, h);
  OverscanAssembleKernel(queue(), frame, frame,
                         {solid(4, h, 1, 0, 0), solid(4, h, 1, 0, 0), solid(12, 2, 1, 0, 0), solid(12, 2, 1, 0, 0)},
                         params.gate)
      .process();
  const Texture picture_texture = texture(w, h, picture(w, h));
  const Texture out_texture = blank(w, h), mask_texture = blank(w, h);
  OverscanOverlayKernel overlay(queue(), picture_texture, out_texture, frame, 1.0f);
  overlay.set_strips({texture(sw, h, strip), texture(sw, h, strip), params, mask_texture});
  overlay.process();
  const std::vector<float> out = read(out_texture);
  const std::vector<float> mask = read(mask_texture);
  const auto at = [&](const std::vector<float>& v, std::uint64_t x, std::uint64_t c) { return v[(5 * w + x) * 4 + c]; };
  const struct {
    std::uint64_t x;
    float r, g, m;  // red and green of the frame, the mask
  } cases[] = {
      {0, 0.9f, 0.9f, 0.0f},  // the left strip's first column over the red piece
      {2, 0.2f, 0.2f, 0.0f},
      {3, 1.0f, 0.0f, 1.0f},  // the red piece beside the strip
      {17, 0.2f, 0.2f, 0.0f},
      {19, 0.9f, 0.9f, 0.0f},  // the right strip's first column, mirrored to the edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(at(out, c.x, 0), c.r, 1e-6f);
    EXPECT_NEAR(at(out, c.x, 1), c.g, 1e-6f);
    EXPECT_EQ(at(mask, c.x, 0), c.m);
  }
  // Between the pieces the picture shows unchanged.
  const std::vector<float> source = picture(w, h);
  for (std::uint64_t c = 0; c < 4; ++c) EXPECT_NEAR(at(out, 10, c), source[(5 * w + 10) * 4 + c], 1e-6f);
}

// Strips over a gate frame whose window is short (rows half a pixel off, repeated above and
// below): the picture and the mask show what the same overlay gives for the layer composed on
// the host (the strips over the frame, alpha times the opacity) and for that layer's mask, in
// four-pixel groups that meet a strip, groups that do not and the short group at the row's end.
TEST_F(OverscanDeviceTest, StripsAndMaskMatchTheLayerComposedOnTheHost) {
  constexpr std::uint64_t w = 26, h = 12, gh = 9, sw = 6, sh = 5;
  std::vector<float> gate = picture(w, gh), strip = picture(sw, sh);
  for (std::size_t i = 3; i < gate.size(); i += 4) gate[i] = float((i / 4) % 5) / 4.0f;
  for (std::size_t i = 3; i < strip.size(); i += 4) strip[i] = float((i / 4) % 3) / 2.0f;
  overscan_params_t params = vntr_overscan_default_params();
  params.perforation.l_offset = {0.25f, 0.5f};  // column 6, rows from 4
  params.perforation.r_offset = {0.75f, 0.2f};  // column 19, rows from 1
  params.perforation.left_opacity = 0.8f;
  params.perforation.right_opacity = 0.6f;
  params.perforation.exposure = 0.5f;
  params.opacity = 0.9f;
  // The strip texel over gate texel (x, y) from `origin` (fractions of the gate), rows repeated.
  const auto strip_at = [&](vntr_float2 origin, std::uint64_t x, std::uint64_t y, bool mirrored, float opacity) {
    const auto ox = static_cast<std::int64_t>(std::floor(origin.x * float(w)));
    const auto oy = static_cast<std::int64_t>(std::floor(origin.y * float(gh)));
    std::int64_t qx = std::int64_t(x) - ox, qy = ((std::int64_t(y) - oy) % std::int64_t(sh) + sh) % sh;
    if (qx < 0 || qx >= std::int64_t(sw)) return vntr_float4{0.0f, 0.0f, 0.0f, 0.0f};
    if (mirrored) qx = std::int64_t(sw) - 1 - qx;
    const float* t = &strip[(std::size_t(qy) * sw + std::size_t(qx)) * 4];
    return vntr_overscan_strip({t[0], t[1], t[2], t[3]}, std::exp2(params.perforation.exposure), opacity);
  };
  std::vector<float> layer(gate.size()), layer_mask(gate.size(), 1.0f);
  for (std::uint64_t y = 0; y < gh; ++y)
    for (std::uint64_t x = 0; x < w; ++x) {
      const std::size_t i = (y * w + x) * 4;
      const vntr_float4 pl = strip_at(params.perforation.l_offset, x, y, false, params.perforation.left_opacity);
      const vntr_float4 pr = strip_at(params.perforation.r_offset, x, y, true, params.perforation.right_opacity);
      vntr_float4 c = vntr_overscan_over(vntr_overscan_over({gate[i], gate[i + 1], gate[i + 2], gate[i + 3]}, pl), pr);
      c.w *= params.opacity;
      std::copy_n(&c.x, 4, &layer[i]);
      std::fill_n(&layer_mask[i], 3, vntr_overscan_mask(pl.w, pr.w));
    }
  const std::vector<float> base = picture(w, h);
  const auto lay = [&](const std::vector<float>& over, float opacity, const Texture& mask) {
    const Texture out = blank(w, h);
    OverscanOverlayKernel kernel(queue(), texture(w, h, base), out, texture(w, gh, over), opacity);
    if (mask) kernel.set_strips({texture(sw, sh, strip), texture(sw, sh, strip), params, mask});
    kernel.process();
    return read(out);
  };
  const Texture mask = blank(w, h);
  const std::vector<float> out = lay(gate, 0.7f, mask);
  expect_near(out, lay(layer, 0.7f, {}), 1e-5f);
  // The mask overlay is opaque at full opacity, so its colour is the mask read as the layer is.
  const std::vector<float> expected_mask = lay(layer_mask, 1.0f, {}), got_mask = read(mask);
  for (std::size_t i = 0; i < got_mask.size(); i += 4) {
    ASSERT_NEAR(got_mask[i], expected_mask[i], 1e-6f) << "pixel " << i / 4;
    ASSERT_EQ(got_mask[i + 3], 1.0f) << "pixel " << i / 4;
  }
}

// A window of the overlay reads as a copy of that rectangle would, also half a pixel off
// centre and with rows mirrored above and below a short window.
TEST_F(OverscanDeviceTest, WindowReadsAsItsCrop) {
  const struct {
    std::uint64_t ow, oh;  // the overlay over a kFw x kFh picture
  } cases[] = {{kFw + 20, kFh + 10}, {kFw + 5, kFh + 3}, {kFw + 8, kFh - 30}, {kFw - 40, kFh}};
  const std::vector<float> base = picture(kFw, kFh);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ow << "x" << c.oh);
    std::vector<float> over = picture(c.ow, c.oh);
    for (std::size_t i = 3; i < over.size(); i += 4) over[i] = float((i / 4) % 7) / 6.0f;
    const Texture overlay = texture(c.ow, c.oh, over);
    const Texture windowed = blank(kFw, kFh), cropped = blank(kFw, kFh);
    const OverscanOverlayKernel::Window w = OverscanOverlayKernel::centred(*overlay, kFw, kFh);
    OverscanOverlayKernel kernel(queue(), texture(kFw, kFh, base), windowed, overlay, 0.9f);
    kernel.set_window(w);
    kernel.process();
    OverscanOverlayKernel(queue(), texture(kFw, kFh, base), cropped,
                          TextureHolder::CropPixels(overlay, w.x, w.y, w.width, w.height), 0.9f)
        .process();
    expect_near(read(windowed), read(cropped), 1e-5f);
  }
}

// One case a frame width, so the widths (each a new work-group size to compile) run apart.
class OverscanNarrowFrameTest : public OverscanDeviceTest, public ::testing::WithParamInterface<std::uint64_t> {};

// Frames a few pixels across take the gate too: the mask of their size reaches the hooks and
// every pixel is written and finite, with the vignette drawn inside the gate.
TEST_P(OverscanNarrowFrameTest, NarrowFramesTakeTheGate) {
  State state = enabled_state();
  state.vignette_options.enabled = true;
  const std::uint64_t w = GetParam();
  for (std::uint64_t h = 1; h <= 9; ++h) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    const Frame f = run_overscan(state, picture(w, h), {}, w, h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    EXPECT_EQ(f.hooks, (std::vector<std::string>{"a:" + size, "b:" + size}));
    for (const float v : f.out) ASSERT_TRUE(std::isfinite(v));
    for (std::size_t i = 3; i < f.out.size(); i += 4) ASSERT_GE(f.out[i], 0.0f);
  }
}
INSTANTIATE_TEST_SUITE_P(Widths, OverscanNarrowFrameTest, ::testing::Range<std::uint64_t>(1, 10));

// "perforation_mode" 2 draws the strips at opacity 0: the mask handed over is white
// everywhere. A gate without perforation images gives no layer.
TEST_F(OverscanDeviceTest, AssemblerMaskAndMissingStrips) {
  State state = enabled_state();
  state.overscan.perforation_mode = 2;
  for (const float v : read(run_overscan(state).mask)) ASSERT_EQ(v, 1.0f);
  const Texture work = blank(kFw, kFh);
  auto gate = std::make_shared<OverscanBundleDefinition>(
      *find_gate_by_name("film_gates_academy_super_35mm_137"));
  states::Overscan overscan;
  overscan.perforation_mode = 2;
  const auto layer = OverscanAssembler(work, gate, overscan, make_gates_cache()).assemble();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->params.perforation.left_opacity, 0.0f);
  EXPECT_EQ(layer->params.perforation.right_opacity, 0.0f);
  for (auto& set : gate->perforations) set.images = nullptr;
  overscan.perforation_mode = 0;
  EXPECT_FALSE(OverscanAssembler(work, gate, overscan, make_gates_cache()).assemble());
}

// The gate frame is composed on the first frame of a setting and size only; later frames,
// drawing other perforation frames, lay the stored one.
TEST_F(OverscanDeviceTest, GateFrameComposedOncePerSettingAndSize) {
  get_gates_cache()->refresh();
  const auto compositions = [&](const State& state, std::uint64_t w) {
    launch_log::clear();
    launch_log::set_enabled(true);
    OverscanKernel(queue(), state, texture(w, kFh, picture(w, kFh)), blank(w, kFh)).process();
    launch_log::set_enabled(false);
    const auto records = launch_log::records();
    launch_log::clear();
    return std::count_if(records.begin(), records.end(),
                         [](const LaunchRecord& r) { return r.function == OverscanAssembleKernel::kName; });
  };
  State state = enabled_state();
  EXPECT_EQ(compositions(state, kFw), 1);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(compositions(state, kFw), 0) << frame;
  EXPECT_EQ(compositions(state, kFw + 2), 1);
  state.overscan.gate_defocus.value = 30.0f;
  EXPECT_EQ(compositions(state, kFw), 1);
  EXPECT_EQ(compositions(state, kFw), 0);
  EXPECT_LE(impl::overscan_gate_cache::instance().size(), impl::overscan_gate_cache::kCapacity);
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
// on either film orientation, with a mask of exactly the destination's size.
TEST_F(OverscanDeviceTest, ViewportMaskHasTheDestinationSize) {
  const struct {
    std::uint64_t w, h;
    Viewport viewport;
  } cases[] = {
      {kFw, kFh, {{0.25f, 0.25f}, {0.5f, 0.5f}}},
      {67, 37, {{0.25f, 0.25f}, {0.5f, 0.5f}}},  // the canvas is 134x74
      {67, 37, {{0.1f, 0.3f}, {0.7f, 0.6f}}},
      {51, 29, {{0.0f, 0.0f}, {1.0f, 1.0f}}},
      {45, 31, {{0.6f, 0.55f}, {0.4f, 0.45f}}},  // at the canvas's bottom-right corner
  };
  for (const auto& c : cases) {
    for (const int orientation : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " at " << c.viewport.origin.x() << ","
                                        << c.viewport.origin.y() << " orientation " << orientation);
      State state = enabled_state();
      state.overscan.film_orientation = orientation;
      const Frame f = run_overscan(state, {}, std::make_shared<Viewport>(c.viewport), c.w, c.h);
      const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
      EXPECT_EQ(f.hooks, (std::vector<std::string>{"a:" + size, "b:" + size}));
      for (const float v : f.out) ASSERT_TRUE(std::isfinite(v));
      for (std::size_t i = 3; i < f.out.size(); i += 4) ASSERT_GE(f.out[i], 0.0f);
    }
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
  state.vignette_options.gradient[0].value = 30.0f;
  state.vignette_options.gradient[1].value = 10.0f;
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
