// The film profile and normalize kernels on the recording back end (argument tables, the
// fallback copy) and their maths through the shared header.

#include "kernels/film_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/shaders/shared/film_profile.h"
#include "tests/kernels/film_profile_fixtures.h"
#include "tests/kernels/launch_args.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using recording::Launch;

// Builds encrypted profile files, puts their records in a State and checks what the film profile
// kernels record when launched; the tests after those call the shared shader maths directly on the
// host. Each kernel test goes the same way: files_ writes a profile, the constructor or update()
// takes it from the State, run() processes the kernel and hands back its launch, and the test
// reads textures and scalars by slot. The payload key is process-wide state that files_ sets for
// its own lifetime, so records have to be made and loaded while the fixture lives.
class FilmProfileTest : public testing::RecordingTest {
 protected:
  // The one launch of a run of the kernel.
  Launch run(Kernel& kernel) { return testing::only_launch(*backend_, kernel); }
  Texture frame() const { return texture(8, 4); }

  fixtures::FilmProfileFiles files_;
};

TEST_F(FilmProfileTest, ArgumentTable) {
  states::FilmProfile film = files_.record("args", fixtures::FilmProfileFiles::constant_cubes());
  film.iso_index = 0.5f;
  film.opacity.value = 25.0f;
  film.compression_impact.value = 40.0f;
  film.compensate_paper = true;
  State state;
  state.film = film;
  // Both kernels get the same record, with a compression impact of 40, so the compression column
  // below is the only difference expected between them.
  state.print_options.print_media = film;
  FilmProfileKernel negative(queue_, state, frame(), frame());
  FilmPrintProfileKernel print(queue_, state, frame(), frame());
  struct Case {
    const char* what;
    FilmBaseProfileKernel& kernel;
    bool compression;
  } cases[] = {{"film", negative, true}, {"print medium", print, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Launch launch = run(c.kernel);
    EXPECT_EQ(launch.kernel_name, "kernel_vantrell_film_profile");
    const auto& profile = *c.kernel.get_film_profile();
    // Slots 0 and 1 hold the source and destination, so the three tables take slots 2 to 4 in the
    // order of the file: under, normal, over.
    for (int slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(texture_arg(launch, 2 + slot), profile.get_clut(slot)->get_texture().get());
      EXPECT_EQ(texture_arg(launch, 2 + slot)->get_desc().type, kTexture3D);
    }
    // An impact of 40 percent gives 9 * 0.4 = 3.6, and its log1p is ln 4.6, about 1.526. Without
    // compression both values are 0.
    const float strength = c.compression ? 9.0f * 0.4f : 0.0f;
    // Slots 5 to 10 are opacity as a fraction (25 becomes 0.25), iso index, mixing opacity,
    // strength, scale and the paper flag. The mixing opacity fits exp(-2 * iso * iso): 0.5 gives
    // exp(-0.5), about 0.607.
    testing::expect_scalar_args(launch, 5,
                                {0.25f, 0.5f, std::exp(-0.5f), strength, std::log1p(strength), true});
    EXPECT_EQ(launch.size, (LaunchSize{2, 4, 1}));  // four pixels per work item
  }
  // Updates keep compression off for the print medium whatever the state says.
  print.update(state);
  EXPECT_EQ(float_arg(run(print), 8), 0.0f);
  EXPECT_FALSE(FilmPrintProfileKernel::print_media(state).compression_enabled);
}

TEST_F(FilmProfileTest, WithoutThreeTablesTheStepCopiesTheSource) {
  const auto cubes = fixtures::FilmProfileFiles::constant_cubes();
  Bytes wrong_key = files_.key();
  // One flipped bit is enough: the file is well formed, but its key no longer matches the one the
  // process holds.
  wrong_key[3] ^= 0x10;
  const states::FilmProfile cases[] = {
      states::FilmProfile{},                                  // no reference
      files_.reference("missing"),                            // no file
      files_.record("wrong-key", cubes, wrong_key),           // sealed under another key
      files_.record("two-tables", {cubes[0], cubes[1]}),      // fewer than three tables
  };
  for (const auto& film : cases) {
    SCOPED_TRACE(film.profile.id);
    State state;
    state.film = film;
    // Two separate textures, so that the checks on slots 0 and 1 can tell the source from the
    // destination.
    const Texture source = frame(), destination = frame();
    FilmProfileKernel kernel(queue_, state, source, destination);
    // A profile that did not load must not leave tables behind as inputs, since the fallback
    // launch binds just the source and destination.
    EXPECT_TRUE(kernel.get_extra_inputs().empty());
    Launch launch;
    ASSERT_NO_THROW(launch = run(kernel));
    EXPECT_EQ(launch.kernel_name, FilmBaseProfileKernel::kFallbackName);
    EXPECT_EQ(texture_arg(launch, 0), source.get());
    EXPECT_EQ(texture_arg(launch, 1), destination.get());
  }
}

TEST_F(FilmProfileTest, UpdateFollowsTheChosenProfile) {
  State state;
  // The kernel starts from a State without a profile reference, so everything checked after
  // update() must come from the update and not from the constructor.
  FilmProfileKernel kernel(queue_, state, frame(), frame());
  EXPECT_FALSE(kernel.get_film_profile());
  state.film = files_.record("chosen", fixtures::FilmProfileFiles::constant_cubes());
  state.film.iso_index = -1.0f;
  kernel.update(state);
  ASSERT_TRUE(kernel.get_film_profile());
  EXPECT_EQ(kernel.get_extra_inputs().size(), 3u);
  const Launch launch = run(kernel);
  EXPECT_EQ(launch.kernel_name, FilmBaseProfileKernel::kName);
  // Slot 7 is the mixing opacity again, here for iso -1: exp(-2), about 0.135. The sign of the
  // index does not change it.
  EXPECT_FLOAT_EQ(float_arg(launch, 7), std::exp(-2.0f));
}

TEST_F(FilmProfileTest, NormalizeSendsItsDirection) {
  for (bool direction : {false, true}) {
    FilmNormalizeKernel kernel(queue_, frame(), frame(), direction);
    const Launch launch = run(kernel);
    EXPECT_EQ(launch.kernel_name, "kernel_vantrell_clut_normalize");
    testing::expect_scalar_args(launch, 2, {direction});
    // The frame is 8 pixels wide, so one work item covers a whole row and four items cover the
    // height.
    EXPECT_EQ(launch.size, (LaunchSize{1, 4, 1}));  // eight pixels per work item
  }
}

// Host maths of the step.

const vntr_float4 kUnder = {0.1f, 0.2f, 0.3f, 1.0f};
const vntr_float4 kNormal = {0.5f, 0.5f, 0.5f, 1.0f};
const vntr_float4 kOver = {0.9f, 0.8f, 0.7f, 1.0f};

TEST_F(FilmProfileTest, ResponseBlendsTowardsTheNeighbourTable) {
  struct Case {
    float iso, red;
  } cases[] = {{0.0f, 0.5f}, {0.5f, 0.6574f}, {-1.0f, 0.1541f}, {-0.5f, 0.3426f}, {1.0f, 0.8459f}};
  for (const auto& c : cases) {
    // The sign of iso picks the neighbour, under for negative and over for positive, and the
    // mixing opacity is the normal table's share. For iso 0.5 the share is 0.6065, so red is 0.5 *
    // 0.6065 + 0.9 * 0.3935 = 0.6574.
    const vntr_float4 r = vntr_film_profile_response(
        kUnder, kNormal, kOver, c.iso, vntr_film_profile_mixing_opacity(c.iso));
    EXPECT_NEAR(r.x, c.red, 1e-4f) << c.iso;
  }
  // Compared exactly: at iso 0 the share must be 1 and not merely close to it, so that the normal
  // table comes through without rounding.
  EXPECT_EQ(vntr_film_profile_mixing_opacity(0.0f), 1.0f);
  const vntr_float4 exact = vntr_film_profile_response(kUnder, kNormal, kOver, 0.0f, 1.0f);
  EXPECT_EQ(exact.x, kNormal.x);
  EXPECT_EQ(exact.z, kNormal.z);
}

TEST_F(FilmProfileTest, CompressionCurveIsMonotoneInvertibleAndIdentityAtImpactZero) {
  for (float impact : {0.0f, 0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(impact);
    const float s = vntr_film_profile_strength(1u, impact);
    const float scale = vntr_film_profile_scale(s);
    EXPECT_NEAR(vntr_film_profile_compress(0.0f, s, scale), 0.0f, 1e-7f);
    EXPECT_NEAR(vntr_film_profile_compress(1.0f, s, scale), 1.0f, 1e-6f);
    float previous = -INFINITY;
    // The step is a power of two, so x is exact at each sample and reaches 0 and 1 precisely. The
    // range runs past both ends because pixels outside 0 to 1 must also survive the round trip.
    for (float x = -0.5f; x <= 2.0f; x += 1.0f / 256.0f) {
      const float y = vntr_film_profile_compress(x, s, scale);
      EXPECT_GT(y, previous) << x;
      // The tolerance grows with x above 1, to 4e-5 at x = 2, as float error does.
      EXPECT_NEAR(vntr_film_profile_expand(y, s, scale), x, 2e-5f * std::fmax(1.0f, x)) << x;
      if (impact == 0.0f) {
        EXPECT_EQ(y, x);
      } else if (x > 0.0f && x < 1.0f) {
        // Between its fixed ends 0 and 1 the curve must lie above the identity for each nonzero
        // impact.
        EXPECT_GT(y, x) << x;
      }
      previous = y;
    }
  }
}

TEST_F(FilmProfileTest, PaperCurveStretchesThePaperRangeMonotonically) {
  struct Case {
    // The second pair has black above white and the last has no range at all; neither may make the
    // curve fall.
    float black, white;
  } cases[] = {{0.05f, 0.92f}, {0.9f, 0.1f}, {0.0f, 1.0f}, {0.4f, 0.4f}};
  for (const auto& c : cases) {
    float previous = -INFINITY;
    for (float v = -0.25f; v <= 1.25f; v += 1.0f / 128.0f) {
      const float p = vntr_film_profile_paper(v, c.black, c.white);
      // Equal neighbours are allowed, unlike in the compression test, so flat stretches pass.
      EXPECT_GE(p, previous) << c.black << " " << v;
      previous = p;
    }
  }
  EXPECT_NEAR(vntr_film_profile_paper(0.05f, 0.05f, 0.92f), 0.0f, 1e-6f);
  EXPECT_NEAR(vntr_film_profile_paper(0.92f, 0.05f, 0.92f), 1.0f, 1e-6f);
  EXPECT_EQ(vntr_film_profile_paper(0.3f, 0.0f, 1.0f), 0.3f);
  // With black equal to white there is no range to stretch, so the value must come back unchanged
  // instead of being divided by zero.
  EXPECT_EQ(vntr_film_profile_paper(0.3f, 0.4f, 0.4f), 0.3f);
}

TEST_F(FilmProfileTest, FinishAtOpacityZeroGivesTheSourceBack) {
  const vntr_float4 source = {0.2f, 0.6f, 1.4f, 0.3f};
  for (vntr_bool compression : {0u, 1u}) {
    const float s = vntr_film_profile_strength(compression, 1.0f);
    const float scale = vntr_film_profile_scale(s);
    const vntr_float4 input = vntr_film_profile_input(source, s, scale);
    // At opacity 0 the table colours and the paper flag must drop out, leaving the compression and
    // its inverse to cancel. Blue at 1.4 checks that nothing clamps on the way, and alpha has to
    // match exactly.
    const vntr_float4 out = vntr_film_profile_finish(source, input, kOver, kUnder, kOver, 0.0f, s, scale, 1u);
    EXPECT_NEAR(out.x, source.x, 1e-5f);
    EXPECT_NEAR(out.y, source.y, 1e-5f);
    EXPECT_NEAR(out.z, source.z, 1e-5f);
    EXPECT_EQ(out.w, source.w);
  }
}

// Both directions keep black, white and alpha. Clear: Rec.709 decode, then sRGB encode (a
// mid grey brightens); set: Rec.709 encode, then sRGB decode (a mid grey darkens).
TEST_F(FilmProfileTest, NormalizeKeepsBlackAndWhiteAndRunsEachDirectionsCurves) {
  for (vntr_bool direction : {0u, 1u}) {
    const vntr_float4 black = vntr_film_profile_normalize({0.0f, 0.0f, 0.0f, 0.5f}, direction);
    const vntr_float4 white = vntr_film_profile_normalize({1.0f, 1.0f, 1.0f, 0.5f}, direction);
    EXPECT_EQ(black.x, 0.0f);
    EXPECT_NEAR(white.y, 1.0f, 1e-6f);
    EXPECT_EQ(white.w, 0.5f);
  }
  // The ends are left out because 0 and 1 are fixed points, where the strict comparisons below
  // would fail.
  for (float v = 1.0f / 64.0f; v < 1.0f; v += 1.0f / 64.0f) {
    const vntr_float4 clear = vntr_film_profile_normalize({v, v, v, 1.0f}, 0u);
    const vntr_float4 set = vntr_film_profile_normalize({v, v, v, 1.0f}, 1u);
    EXPECT_NEAR(clear.x, vntr_srgb_encode(vntr_rec709_decode(v)), 1e-6f) << v;
    EXPECT_NEAR(set.x, vntr_srgb_decode(vntr_rec709_encode(v)), 1e-6f) << v;
    EXPECT_GT(clear.x, v) << v;
    EXPECT_LT(set.x, v) << v;
  }
}

}  // namespace
}  // namespace vantrell
