#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/film_damage.h"
#include "gpu/arg_list.h"
#include "gpu/memory_holder.h"
#include "kernels/film_damage.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

class FilmDamageDeviceTest : public testing::DeviceTest {};

// A patch of the frame's size centred on it reads texel centres: the device equals the
// shared blend of each texel, masked, for a positive and an inverse patch, also as the
// last of two patches drawn in one launch.
TEST_F(FilmDamageDeviceTest, DeviceMatchesHostMaths) {
  const std::vector<float> base = picture(kW, kH);
  std::vector<float> patch = ramp(kW, kH);
  for (float& v : patch) v = std::fmod(v, 7.0f) / 7.0f;
  std::vector<float> mask(kW * kH * 4);
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = float((i / 4) % 3) / 2.0f;
  patch_params_t r{};
  r.position = {0.5f, 0.5f};
  r.scale = {1.0f, 1.0f};
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(r.warp, identity, sizeof identity);
  r.opacity = 0.8f;
  r.chromaticity = 0.6f;
  patch_params_t none = r;
  none.opacity = 0.0f;
  for (const vntr_bool inverse : {0u, 1u}) {
    SCOPED_TRACE(inverse);
    r.inverse = inverse;
    const Texture patch_texture = texture(kW, kH, patch);
    const Texture mask_texture = texture(kW, kH, mask);
    const Buffer first = MemoryHolder::Make(queue(), &none, sizeof none);
    const Buffer second = MemoryHolder::Make(queue(), &r, sizeof r);
    const Texture destination = blank(kW, kH);
    Kernel(queue(), impl::PatchNxKernel::kNames[1], [&](CommandEncoder& encoder) {
      ArgList(encoder, 2)
          .texture(patch_texture)
          .buffer(first)
          .texture(patch_texture)
          .buffer(second)
          .texture(mask_texture);
    }).process(texture(kW, kH, base), destination);
    const std::vector<float> out = read(destination);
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

// The catalogue's dust at amount 14 changes the picture and keeps its alpha.
TEST_F(FilmDamageDeviceTest, CatalogueDustChangesThePicture) {
  State state;
  state.film_damage.enabled = true;
  state.film_damage.amount_jitter = false;
  for (auto& type : state.film_damage.get_damage_types()) {
    type.enabled = type.id == "dust";
    type.amount.value = 14.0f;
  }
  const std::uint64_t w = 1920, h = 108;  // half the reference width
  const std::vector<float> pixels(w * h * 4, 0.5f);
  const Texture destination = blank(w, h);
  random::seed_all(5);
  FilmDamageKernel(queue(), state, texture(w, h, pixels), destination).process();
  const std::vector<float> out = read(destination);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_TRUE(std::isfinite(out[i]));
    if (i % 4 == 3) {
      ASSERT_EQ(out[i], 0.5f);
    } else {
      changed += out[i] != 0.5f;
    }
  }
  EXPECT_GT(changed, 0u);
}

}  // namespace
}  // namespace vantrell
