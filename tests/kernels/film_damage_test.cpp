/*
 * Checks how film damage groups its patches into launches and what each launch binds, and then the
 * blend and footprint maths on the host. A test builds its settings with dust(), and run() seeds
 * the generator, processes one frame and returns the launches. Tests that inspect patch parameters
 * call record_patches() before run(), because its hooks copy the bound data into the shared bound_
 * while the launch happens. run() empties bound_ first, so it describes the latest frame. The two
 * maths tests at the end use neither the fixture nor the back end.
 */
#include "kernels/film_damage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/film_damage.h"
#include "resources/patch_repository.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using recording::Launch;

class FilmDamageTest : public testing::RecordingTest {
 protected:
  // Dust only, no jitter, the given amount.
  static State dust(float amount) {
    State state;
    auto& d = state.film_damage;
    d.enabled = true;
    // Without jitter the amount is the exact number of patches, which the pass counts below rely
    // on.
    d.amount_jitter = false;
    for (auto& type : d.get_damage_types()) type.enabled = type.id == "dust";
    dust_of(state).amount.value = amount;
    return state;
  }
  // Returns a reference into the given state, so it is valid only as long as that state and its
  // list of types. A missing dust type throws, rather than letting a test go on with nothing to
  // draw.
  static states::PatchState& dust_of(State& state) {
    for (auto& type : state.film_damage.get_damage_types())
      if (type.id == "dust") return type;
    throw std::logic_error("no dust");
  }
  std::vector<Launch> run(const State& state, Texture mask = {}) {
    // The fixed seed makes two runs with equal settings draw the same random numbers.
    random::seed_all(3);
    bound_.clear();
    FilmDamageKernel kernel(queue_, state, source_, destination_);
    if (mask) kernel.set_overscan_mask(mask);
    // Cleared after construction, so the result holds the launches of process() alone. The hooks
    // set by record_patches() stay in place.
    backend_->clear();
    kernel.process();
    return backend_->launches();
  }
  static std::vector<std::string> names(const std::vector<Launch>& launches) {
    std::vector<std::string> out;
    for (const auto& l : launches) out.push_back(l.kernel_name);
    return out;
  }
  // What a patch launch bound, read while its buffers and textures live.
  struct Bound {
    std::vector<patch_params_t> params;
    std::vector<const TextureHolder*> patches;
    // Sizes are copied out during the launch; the texture pointers are kept for comparing identity
    // afterwards.
    std::vector<std::uint64_t> patch_pixels;
    std::uint64_t mask_width = 0, mask_height = 0;
    const TextureHolder* mask = nullptr;
  };
  // Hooks the six patch kernels, one for each number of patches a launch can take. Copy launches
  // are not hooked and leave no entry in bound_.
  void record_patches() {
    for (int n = 1; n <= 6; ++n)
      backend_->on_launch(impl::PatchNxKernel::kNames[n - 1], [this, n](const Launch& l) {
        Bound b;
        // Arguments 0 and 1 are the source and the destination, then come a texture and a
        // parameter buffer per patch, then the mask. With n = 2 the patches sit at 2, 3 and 4, 5
        // and the mask at 6.
        for (int i = 0; i < n; ++i) {
          patch_params_t p;
          buffer_arg(l, 2 * i + 3)->read(&p, sizeof p);
          b.params.push_back(p);
          const TextureHolder* t = texture_arg(l, 2 * i + 2);
          b.patches.push_back(t);
          b.patch_pixels.push_back(t->get_width() * t->get_height());
        }
        b.mask = texture_arg(l, 2 * n + 2);
        b.mask_width = b.mask->get_width();
        b.mask_height = b.mask->get_height();
        bound_.push_back(b);
      });
  }
  // One entry per patch launch, in launch order.
  std::vector<Bound> bound_;

  void SetUp() override {
    RecordingTest::SetUp();
    source_ = texture(192, 108);
    destination_ = texture(192, 108);
  }

  Texture source_;
  Texture destination_;
};

constexpr const char* kPass = "kernel_vantrell_pass";
constexpr const char* kP6 = "kernel_vantrell_patch06_overlay";

TEST_F(FilmDamageTest, PassesOfSixAndARemainder) {
  // 14 patches split into 6 + 6 + 2, and exactly 6 leave no empty remainder pass. With none to
  // draw, a copy still brings the picture into the destination.
  const struct {
    float amount;
    std::vector<std::string> names;
  } cases[] = {{14.0f, {kP6, kP6, "kernel_vantrell_patch02_overlay"}},
               {6.0f, {kP6}},
               {5.0f, {"kernel_vantrell_patch05_overlay"}},
               {0.0f, {kPass}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    const auto launches = run(dust(c.amount));
    EXPECT_EQ(names(launches), c.names);
    if (c.names[0] == kPass) continue;
    // The second and later passes read the destination they write; a span of pixels a work item.
    for (std::size_t i = 1; i < launches.size(); ++i)
      EXPECT_EQ(texture_arg(launches[i], 0), destination_.get());
    EXPECT_EQ(texture_arg(launches[0], 0), source_.get());
    // The width is divided rounding up, so pixels left over at the end of a row still get a work
    // item.
    for (const auto& l : launches) EXPECT_EQ(l.size, (LaunchSize{(192 + VNTR_FILM_DAMAGE_SPAN - 1) / VNTR_FILM_DAMAGE_SPAN, 108, 1}));
  }
  // An amount of 14 would draw patches, so the copy here can only come from the empty list of
  // types, and below from the disabled effect.
  State none = dust(14.0f);
  none.film_damage.get_damage_types().clear();
  EXPECT_EQ(names(run(none)), std::vector<std::string>{kPass});
  State off = dust(14.0f);
  off.film_damage.enabled = false;
  EXPECT_EQ(names(run(off)), std::vector<std::string>{kPass});
}

TEST_F(FilmDamageTest, NegativeBalanceAndMask) {
  State state = dust(4.0f);
  dust_of(state).negative_balance.value = 100.0f;
  record_patches();
  run(state);
  ASSERT_EQ(bound_.size(), 1u);
  // Even at a balance of 100 the last of the four patches stays positive.
  const std::uint32_t expected[] = {1, 1, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bound_[0].params.at(i).inverse, expected[i]) << i;
  // Without an overscan mask: a 1x1 mask, the last argument.
  EXPECT_EQ(bound_[0].mask_width, 1u);
  EXPECT_EQ(bound_[0].mask_height, 1u);
  const Texture given = texture(192, 108);
  // run() has emptied bound_, so entry 0 now belongs to this second frame. The given mask must be
  // bound itself, not a copy.
  run(state, given);
  EXPECT_EQ(bound_.at(0).mask, given.get());
}

// size_balance 0: every patch comes from the first (smallest) size group.
TEST_F(FilmDamageTest, SizeBalanceZeroTakesTheFirstGroup) {
  State state = dust(12.0f);
  dust_of(state).size_balance.value = 0.0f;
  const auto bundle = get_patch_repo()->find(dust_of(state).id_hash());
  // Sizes are pixel counts, width times height, which is why they compare directly with
  // patch_pixels.
  const std::uint64_t first = bundle->get_sizes().at(0);
  record_patches();
  run(state);
  // Twelve patches make two full passes, and both are checked.
  ASSERT_EQ(bound_.size(), 2u);
  for (const auto& b : bound_)
    for (const std::uint64_t pixels : b.patch_pixels) EXPECT_EQ(pixels, first);
}

// Frozen: the same images and placements on two frames; opacity and chromaticity follow
// the settings.
TEST_F(FilmDamageTest, FreezeKeepsImagesAndPlacement) {
  State state = dust(6.0f);
  state.film_damage.freeze = true;
  dust_of(state).amount_factor = 0.0f;  // ignored when frozen
  record_patches();
  run(state);
  ASSERT_EQ(bound_.size(), 1u);
  // A copy, because bound_ is cleared before the second frame.
  const Bound a = bound_[0];
  state.film_damage.opacity.value = 50.0f;
  dust_of(state).chromaticity.value = 40.0f;
  // A seed other than the one in run(), so equal placements cannot come from the generator
  // repeating itself. That is also why the second kernel is driven by hand.
  random::seed_all(77);
  bound_.clear();
  FilmDamageKernel(queue_, state, source_, destination_).process();
  ASSERT_EQ(bound_.size(), 1u);
  const Bound b = bound_[0];
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(a.patches[i], b.patches[i]) << i;
    const patch_params_t pa = a.params[i], pb = b.params[i];
    EXPECT_EQ(pa.position.x, pb.position.x) << i;
    EXPECT_EQ(pa.angle, pb.angle) << i;
    EXPECT_EQ(std::memcmp(pa.warp, pb.warp, sizeof pa.warp), 0) << i;
    // The settings are percentages: 50 becomes 0.5 and, below, 40 becomes 0.4.
    EXPECT_FLOAT_EQ(pb.opacity, 0.5f) << i;
    EXPECT_FLOAT_EQ(pb.chromaticity, 0.4f) << i;
  }
}

// Every pass failing: the source is copied into the destination.
TEST_F(FilmDamageTest, FailingPassesCopy) {
  // Only the patch kernels throw; the copy kernel is left working as the fallback.
  for (int n = 1; n <= 6; ++n)
    backend_->on_launch(impl::PatchNxKernel::kNames[n - 1],
                        [](const Launch&) { throw std::runtime_error("launch failed"); });
  const auto launches = run(dust(14.0f));
  ASSERT_FALSE(launches.empty());
  EXPECT_EQ(launches.back().kernel_name, kPass);
  // The copy reads the source rather than the destination, so the result does not depend on what
  // the failed passes left there.
  EXPECT_EQ(texture_arg(launches.back(), 0), source_.get());
  EXPECT_EQ(texture_arg(launches.back(), 1), destination_.get());
}

// Host maths: a patch is light added to the picture (subtracted when inverse) by opacity x
// mask; black texels, opacity 0 and a masked-out pixel leave it exactly; alpha stays.
TEST(FilmDamageMathsTest, PatchAddsItsLightOrTakesItAway) {
  // The base's alpha differs from the texel's, so an alpha taken from the patch would show.
  const vntr_float4 base{0.5f, 0.4f, 0.3f, 0.6f};
  const vntr_float4 texel{0.9f, 0.8f, 0.7f, 1.0f};
  for (const vntr_bool inverse : {0u, 1u}) {
    SCOPED_TRACE(inverse);
    patch_params_t r{};
    r.chromaticity = 0.5f;
    r.inverse = inverse;
    const float sign = inverse ? -1.0f : 1.0f;
    float previous = 0.0f;
    for (const float opacity : {0.0f, 0.3f, 0.6f, 1.0f}) {
      r.opacity = opacity;
      const vntr_float4 out = vntr_film_damage_blend(base, texel, r, 1.0f);
      const float change[3] = {out.x - base.x, out.y - base.y, out.z - base.z};
      for (const float d : change) {
        if (opacity == 0.0f) {
          EXPECT_EQ(d, 0.0f);
        } else {
          // previous is red's change at the opacity before, the largest of the three because the
          // texel is reddest. Asking each channel to exceed it is stricter than comparing a
          // channel with itself.
          EXPECT_GT(sign * d, previous) << opacity;  // brighter (darker when inverse), growing
        }
      }
      previous = sign * change[0];
      EXPECT_EQ(out.w, base.w);
      const vntr_float4 black = vntr_film_damage_blend(base, {0.0f, 0.0f, 0.0f, 1.0f}, r, 1.0f);
      EXPECT_EQ(black.x, base.x);
      EXPECT_EQ(black.y, base.y);
      EXPECT_EQ(black.z, base.z);
    }
    // The loop leaves opacity at 1, so the mask alone cancels the patch here, and the changes
    // below are the full light of the texel.
    EXPECT_EQ(vntr_film_damage_blend(base, texel, r, 0.0f).x, base.x);  // masked out
    // Chromaticity 0 adds the texel's grey; 1 its own colour.
    r.chromaticity = 0.0f;
    const vntr_float4 grey = vntr_film_damage_blend(base, texel, r, 1.0f);
    EXPECT_FLOAT_EQ(grey.x - base.x, grey.z - base.z);
    r.chromaticity = 1.0f;
    const vntr_float4 colour = vntr_film_damage_blend(base, texel, r, 1.0f);
    // Nothing is clamped: red goes from 0.5 to 1.4, or to -0.4 when inverse.
    EXPECT_FLOAT_EQ(colour.x - base.x, sign * texel.x);
    EXPECT_FLOAT_EQ(colour.z - base.z, sign * texel.z);
  }
}

// The footprint: the centre pixel reads the patch centre; outside the footprint nothing, and
// the reach test, which culls patches, never says no where the footprint holds a pixel.
TEST(FilmDamageMathsTest, FootprintAndWarp) {
  patch_params_t r{};
  r.position = {0.5f, 0.5f};
  r.scale = {1.0f, 1.0f};
  // r{} zeroes the warp too, so the identity is written to keep it out of the numbers below.
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(r.warp, identity, sizeof identity);
  const vntr_float2 frame{100.0f, 100.0f}, patch{20.0f, 10.0f};
  // Captures r by reference, so the flip and the angle set later take effect in the same lambda.
  const auto coord = [&](vntr_float2 p) { return vntr_film_damage_coord(vntr_film_damage_footprint(r, patch, frame), p); };
  vntr_float2 t = coord({50.0f, 50.0f});
  EXPECT_FLOAT_EQ(t.x, 0.5f);
  EXPECT_FLOAT_EQ(t.y, 0.5f);
  // The patch spans x 40 to 60 and y 45 to 55, so y = 56 is just outside, which is reported as -1.
  EXPECT_EQ(coord({50.0f, 56.0f}).x, -1.0f);
  r.flip_horizontal = 1;
  t = coord({45.0f, 50.0f});
  // x = 45 lies a quarter of the way across, (45 - 40) / 20 = 0.25, and the flip turns it into
  // 0.75.
  EXPECT_FLOAT_EQ(t.x, 0.75f);

  r.angle = 0.7f;
  int inside = 0;
  for (int y = 0; y < 100; ++y) {
    // Spans of four pixels are tested as a whole, from the first pixel's centre at x + 0.5 to the
    // last one's at x + 3.5.
    for (int x = 0; x < 100; x += 4) {
      const float cy = float(y) + 0.5f;
      bool any = false;
      for (int k = 0; k < 4; ++k) any = any || coord({float(x + k) + 0.5f, cy}).x >= 0.0f;
      inside += any;
      if (any) {
        // Checked in one direction only: the reach test may accept a span that holds no patch
        // pixel, which costs time, but refusing one that does would cut a hole in the patch.
        ASSERT_TRUE(vntr_film_damage_reaches(r, patch, frame, float(x) + 0.5f, float(x) + 3.5f, cy)) << x << " " << y;
      }
    }
  }
  // Makes sure the loop met covered spans, so the assertion inside it was really exercised.
  EXPECT_GT(inside, 10);
  EXPECT_FALSE(vntr_film_damage_reaches(r, patch, frame, 0.5f, 3.5f, 0.5f));
  // More than 25 pixels from the centre, while the patch's half diagonal is about 11, so no angle
  // could bring it here.
  EXPECT_FALSE(vntr_film_damage_reaches(r, patch, frame, 30.5f, 33.5f, 70.5f));
}

}  // namespace
}  // namespace vantrell
