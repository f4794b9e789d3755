#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/film_damage.h"
#include "gpu/arg_list.h"
#include "gpu/memory_holder.h"
#include "kernels/film_damage.h"
#include "resources/patch_cache.h"
#include "resources/patch_repository.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

// A patch of the frame's size centred on it: each pixel reads its texel's centre.
patch_params_t centred_patch(float opacity, float chromaticity, vntr_bool inverse) {
  patch_params_t r{};
  r.position = {0.5f, 0.5f};
  r.scale = {1.0f, 1.0f};
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(r.warp, identity, sizeof identity);
  r.opacity = opacity;
  r.chromaticity = chromaticity;
  r.inverse = inverse;
  return r;
}

class FilmDamageDeviceTest : public testing::DeviceTest {
 protected:
  // The patches drawn in one launch over `base` (w x h), the mask last, into a blank
  // texture or in place, a span of pixels a work item as PatchNxKernel launches them.
  std::vector<float> draw(std::uint64_t w, std::uint64_t h, const std::vector<float>& base,
                          const std::vector<std::pair<Texture, patch_params_t>>& patches,
                          const Texture& mask, bool in_place = false) {
    std::vector<Buffer> buffers;
    for (const auto& p : patches) buffers.push_back(MemoryHolder::Make(queue(), &p.second, sizeof p.second));
    const Texture source = texture(w, h, base);
    const Texture destination = in_place ? source : blank(w, h);
    SpanKernel(queue(), impl::PatchNxKernel::kNames[patches.size() - 1], [&](CommandEncoder& encoder) {
      ArgList args(encoder, 2);
      for (std::size_t i = 0; i < patches.size(); ++i) args.texture(patches[i].first).buffer(buffers[i]);
      args.texture(mask);
    }).process(source, destination);
    return read(destination);
  }

 private:
  struct SpanKernel : Kernel {
    using Kernel::Kernel;
    int pixels_per_work_item() const override { return VNTR_FILM_DAMAGE_SPAN; }
  };
};

// The device equals the shared blend of each texel, masked, for a positive and an inverse
// patch, also as the last of two patches drawn in one launch.
TEST_F(FilmDamageDeviceTest, DeviceMatchesHostMaths) {
  const std::vector<float> base = picture(kW, kH);
  std::vector<float> patch = ramp(kW, kH);
  for (float& v : patch) v = std::fmod(v, 7.0f) / 7.0f;
  std::vector<float> mask(kW * kH * 4);
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = float((i / 4) % 3) / 2.0f;
  for (const vntr_bool inverse : {0u, 1u}) {
    SCOPED_TRACE(inverse);
    const patch_params_t r = centred_patch(0.8f, 0.6f, inverse);
    const Texture patch_texture = texture(kW, kH, patch);
    const std::vector<float> out =
        draw(kW, kH, base, {{patch_texture, centred_patch(0.0f, 0.6f, 0)}, {patch_texture, r}},
             texture(kW, kH, mask));
    for (std::size_t i = 0; i < out.size(); i += 4) {
      const vntr_float4 e = vntr_film_damage_blend(
          {base[i], base[i + 1], base[i + 2], base[i + 3]},
          {patch[i], patch[i + 1], patch[i + 2], patch[i + 3]}, r, mask[i]);
      ASSERT_NEAR(out[i], e.x, 1e-5f) << i / 4;
      ASSERT_NEAR(out[i + 1], e.y, 1e-5f) << i / 4;
      ASSERT_NEAR(out[i + 2], e.z, 1e-5f) << i / 4;
      ASSERT_EQ(out[i + 3], base[i + 3]) << i / 4;
    }
  }
}

// Small patches of one colour, turned, warped, flipped, across the frame's edges (37 wide, so
// the last work item of a row ends in a group of one pixel) and outside it, six in one launch: each pixel
// the shared footprint puts inside a patch gets the shared blend, in patch order; every other
// pixel is the base exactly, whether the launch writes another texture or runs in place.
TEST_F(FilmDamageDeviceTest, SmallPatchesAcrossTheFrame) {
  const std::vector<float> base = picture(kW, kH);
  std::vector<float> mask(kW * kH * 4);
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = 1.0f - float((i / 4) % 5) / 8.0f;
  const std::uint64_t pw = 8, ph = 6;
  const vntr_float4 colour{0.9f, 0.6f, 0.3f, 1.0f};
  std::vector<float> patch;
  for (std::uint64_t i = 0; i < pw * ph; ++i) patch.insert(patch.end(), {colour.x, colour.y, colour.z, colour.w});
  const Texture patch_texture = texture(pw, ph, patch);
  const struct {
    vntr_float2 position;
    float angle;
    vntr_bool inverse, flip;
    bool warped;
  } cases[] = {
      {{0.45f, 0.5f}, 0.6f, 0, 0, false},    // inside
      {{0.02f, 0.3f}, -0.3f, 0, 1, false},   // across the left edge
      {{0.985f, 0.7f}, 1.2f, 1, 0, true},    // across the right edge and the short last work item
      {{0.6f, 0.02f}, 0.0f, 1, 1, true},     // across the top
      {{0.5f, 0.55f}, 2.0f, 0, 0, true},     // over the first
      {{1.6f, 0.5f}, 0.0f, 0, 0, false},     // outside
  };
  std::vector<std::pair<Texture, patch_params_t>> patches;
  for (const auto& c : cases) {
    patch_params_t r = centred_patch(0.7f, 0.5f, c.inverse);
    r.position = c.position;
    r.scale = {1.5f, 2.0f};
    r.angle = c.angle;
    r.flip_horizontal = r.flip_vertical = c.flip;
    if (c.warped) {
      const float warp[9] = {1.1f, 0.05f, -0.05f, 0.02f, 0.95f, 0.03f, 0.05f, -0.04f, 1.0f};
      std::memcpy(r.warp, warp, sizeof warp);
    }
    patches.push_back({patch_texture, r});
  }
  const vntr_float2 frame{float(kW), float(kH)}, patch_size{float(pw), float(ph)};
  std::vector<float> expected = base;
  std::vector<int> covered(patches.size());
  std::vector<bool> touched(kW * kH);
  for (std::uint64_t y = 0; y < kH; ++y)
    for (std::uint64_t x = 0; x < kW; ++x) {
      float* e = &expected[(y * kW + x) * 4];
      vntr_float4 c{e[0], e[1], e[2], e[3]};
      for (std::size_t i = 0; i < patches.size(); ++i) {
        const patch_params_t& r = patches[i].second;
        const vntr_float2 t = vntr_film_damage_coord(vntr_film_damage_footprint(r, patch_size, frame),
                                                     {float(x) + 0.5f, float(y) + 0.5f});
        if (t.x < 0.0f) continue;
        c = vntr_film_damage_blend(c, colour, r, mask[(y * kW + x) * 4]);
        ++covered[i];
        touched[y * kW + x] = true;
      }
      e[0] = c.x, e[1] = c.y, e[2] = c.z, e[3] = c.w;
    }
  for (std::size_t i = 0; i + 1 < covered.size(); ++i) EXPECT_GT(covered[i], 10) << i;
  EXPECT_EQ(covered.back(), 0);
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place);
    const std::vector<float> out = draw(kW, kH, base, patches, texture(kW, kH, mask), in_place);
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (!touched[i / 4]) {
        ASSERT_EQ(out[i], base[i]) << i / 4;
      } else {
        ASSERT_NEAR(out[i], expected[i], 1e-5f) << i / 4;
      }
    }
  }
}

// A catalogue dust image (a luminance mask, white dust on black) over grey 0.5: where the
// image is black the picture stays exactly; the dust brightens it, or darkens it when the
// patch is inverse.
TEST_F(FilmDamageDeviceTest, CatalogueDustIsLightOnTheBackgroundLeftAlone) {
  std::uint64_t dust_hash = 0;
  for (const auto& type : State{}.film_damage.get_damage_types())
    if (type.id == "dust") dust_hash = type.id_hash();
  const auto bundle = get_patch_repo()->find(dust_hash);
  ASSERT_TRUE(bundle);
  const std::uint64_t side = 64;  // the 64x64 group
  const auto image = bundle->get_image(side * side, 0);
  ASSERT_TRUE(image);
  const Texture patch = get_patch_cache()->get(queue(), image, 0);
  ASSERT_TRUE(patch);
  const std::vector<float> texels = read(patch);
  const std::vector<float> grey(side * side * 4, 0.5f);
  const Texture no_mask = texture(1, 1, {1.0f, 1.0f, 1.0f, 1.0f});
  for (const vntr_bool inverse : {0u, 1u}) {
    SCOPED_TRACE(inverse);
    const std::vector<float> out = draw(side, side, grey, {{patch, centred_patch(1.0f, 1.0f, inverse)}}, no_mask);
    std::size_t dust = 0, background = 0;
    for (std::size_t i = 0; i < out.size(); i += 4) {
      const bool black = texels[i] == 0.0f && texels[i + 1] == 0.0f && texels[i + 2] == 0.0f;
      for (std::size_t ch = 0; ch < 3; ++ch) {
        if (black) {
          ASSERT_EQ(out[i + ch], 0.5f) << i / 4;
        } else if (texels[i + ch] > 0.0f) {
          ASSERT_TRUE(inverse ? out[i + ch] < 0.5f : out[i + ch] > 0.5f) << i / 4 << " " << out[i + ch];
        }
      }
      ASSERT_EQ(out[i + 3], 0.5f);
      (black ? background : dust) += 1;
    }
    // Both kinds of pixel are there, so neither check above is vacuous.
    EXPECT_GT(background, side * side / 2);
    EXPECT_GT(dust, side * side / 50);
  }
}

// The catalogue's dust at amount 14, all positive, over grey: no pixel darkens, the specks
// brighten and most of the frame is left exactly; alpha stays.
TEST_F(FilmDamageDeviceTest, CatalogueDustOnlyBrightens) {
  State state;
  state.film_damage.enabled = true;
  state.film_damage.amount_jitter = false;
  for (auto& type : state.film_damage.get_damage_types()) {
    type.enabled = type.id == "dust";
    type.amount.value = 14.0f;
    type.negative_balance.value = 0.0f;
  }
  const std::uint64_t w = 1920, h = 108;  // half the reference width
  const std::vector<float> pixels(w * h * 4, 0.5f);
  const Texture destination = blank(w, h);
  random::seed_all(5);
  FilmDamageKernel(queue(), state, texture(w, h, pixels), destination).process();
  const std::vector<float> out = read(destination);
  std::size_t brighter = 0, unchanged = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i % 4 == 3) {
      ASSERT_EQ(out[i], 0.5f);
      continue;
    }
    ASSERT_GE(out[i], 0.5f) << i / 4;
    brighter += out[i] > 0.5f;
    unchanged += out[i] == 0.5f;
  }
  EXPECT_GT(brighter, 0u);
  EXPECT_GT(unchanged, out.size() / 2);
}

}  // namespace
}  // namespace vantrell
