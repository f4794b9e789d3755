#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gpu/launch_log.h"
#include "common/random.h"
#include "gpu/kernels/pass_kernel.h"
#include "kernels/overscan_assembly.h"
#include "processor/base.h"
#include "processor/film.h"
#include "processor/post.h"
#include "resources/gates_cache.h"
#include "tests/kernels/film_profile_fixtures.h"
#include "tests/processor/chain_items.h"
#include "tests/support/device_fixture.h"
#include "tests/support/texture_io.h"

namespace vantrell::processor {
namespace {

class ChainsDeviceTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    launch_log::clear();
    launch_log::set_enabled(true);
  }
  void TearDown() override {
    launch_log::set_enabled(false);
    launch_log::clear();
  }

  // The logged functions, keeping only the names of `kept`.
  static std::vector<std::string> logged(const std::vector<std::string>& kept) {
    std::vector<std::string> out;
    for (const auto& record : launch_log::records()) {
      if (std::find(kept.begin(), kept.end(), record.function) != kept.end()) {
        out.push_back(record.function);
      }
    }
    return out;
  }
};

TEST_F(ChainsDeviceTest, DefaultBaseRunsTheFilmSteps) {
  const State& state = get_default_state();
  const Texture source = texture(kW, kH, picture(kW, kH));
  const Texture work = blank(kW, kH);
  Base base(queue(), state, nullptr, nullptr, true, "");
  base.update(state);
  base.process(source, work, true);

  // The device functions of every step the Base chain can build.
  const std::vector<std::string> steps = {
      StreamTransform::kName,       SourceBoost::kName,          CameraProfileKernel::kName,
      WBKernel::kName,              FilmCompression::kName,      HalationBloomMixer::kName,
      VignetteKernel::kName,        impl::FilmGrainKernelImpl::kName,  ScanGrainKernel::kName,
      FilmPrintKernel::kName,       FilmNormalizeKernel::kName,  FilmProfileKernel::kName,
      FilmExpandKernel::kName,      ColorHeadKernel::kName,      FilmSaturationKernel::kName,
      "kernel_ca_reduction"};
  EXPECT_EQ(logged(steps),
            (std::vector<std::string>{StreamTransform::kName, HalationBloomMixer::kName,
                                      impl::FilmGrainKernelImpl::kName, FilmPrintKernel::kName,
                                      FilmNormalizeKernel::kName, FilmExpandKernel::kName,
                                      FilmSaturationKernel::kName, StreamTransform::kName}));
  // The film profile has no file: it passes its input on, which in place launches nothing.
  const auto records = launch_log::records();
  const auto at = [&](const char* name) {
    return std::find_if(records.begin(), records.end(),
                        [&](const LaunchRecord& r) { return r.function == name; });
  };
  ASSERT_NE(at(FilmNormalizeKernel::kName), records.end());
  EXPECT_EQ(std::next(at(FilmNormalizeKernel::kName)), at(FilmExpandKernel::kName));
  for (float v : read(work)) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(ChainsDeviceTest, DefaultPostRunsOnlyTheOutputBlend) {
  const State& state = get_default_state();
  const Texture source = texture(kW, kH, picture(kW, kH));
  const Texture destination = blank(kW, kH);
  Post post(queue(), state, nullptr, source, nullptr, true, "");
  post.update(state);
  post.process(source, destination, true);
  const auto records = launch_log::records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].function, OutputBlendKernel::kName);
  EXPECT_EQ(read(destination), read(source));
}

TEST_F(ChainsDeviceTest, OverscanMaskReachesTheHookedKernelsAfterTheRun) {
  for (const std::int32_t grain_type : {0, 1}) {
    SCOPED_TRACE(grain_type);
    State state = get_default_state();
    state.overscan.enabled = state.film_damage.enabled = true;
    state.print_options.color_head.enabled = state.halation_options.enabled = true;
    state.grain_options.type = grain_type;
    get_gates_cache()->refresh();
    random::seed_all(7);
    Base base(queue(), state, nullptr, nullptr, true, "");
    base.update(state);
    base.process(texture(160, 90, picture(160, 90)), blank(160, 90), true);

    Texture mask;
    std::vector<std::string> holding;
    for (const auto& item : base.get_items()) {
      if (auto overscan = std::dynamic_pointer_cast<OverscanKernel>(item->kernel)) {
        mask = overscan->get_mask();
      }
    }
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->get_width(), 160u);
    const auto holds = [&](const auto& kernel) { return kernel && kernel->get_overscan_mask() == mask; };
    for (const auto& item : base.get_items()) {
      const auto& k = item->kernel;
      if (holds(std::dynamic_pointer_cast<FilmDamageKernel>(k)) ||
          holds(std::dynamic_pointer_cast<FilmGrainKernel>(k)) ||
          holds(std::dynamic_pointer_cast<ColorHeadKernel>(k)) ||
          holds(std::dynamic_pointer_cast<HalationBloomMixer>(k))) {
        holding.push_back(testing::item_name(*item));
      }
      if (auto scan = std::dynamic_pointer_cast<ScanGrainKernel>(k)) {
        const auto inputs = scan->get_extra_inputs();
        EXPECT_EQ(std::find(inputs.begin(), inputs.end(), mask), inputs.end());
      }
    }
    EXPECT_EQ(holding, (std::vector<std::string>{"mixer", "film_grain", "color_head", "damage"}));
  }
}

// The destination of a Film run over the source into a w x h destination.
std::vector<float> run_film(const State& state, const Texture& source, std::uint64_t w,
                            std::uint64_t h) {
  const Texture destination =
      TextureHolder::Make(testing::queue(), make_texture_desc_2d(w, h, kPixelFloatFull));
  Film film(testing::queue(), state, nullptr, nullptr, nullptr, true, "");
  film.set_source(source);
  film.set_destination(destination);
  film.process();
  return testing::download_pixels(destination);
}

TEST_F(ChainsDeviceTest, FilmWithEverythingOffPassesTheFrame) {
  struct Case {
    const char* what;
    std::uint64_t w, h, dw, dh;
  } cases[] = {{"same size", kW, kH, kW, kH}, {"scaled up", 960, 540, 1920, 1080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Texture source = texture(c.w, c.h, picture(c.w, c.h));
    const Texture expected = blank(c.dw, c.dh);
    PassKernel(queue(), source, expected, true).process();
    const auto want = read(expected);
    const auto got = run_film(testing::all_off_state(), source, c.dw, c.dh);
    ASSERT_EQ(got.size(), want.size());
    float worst = 0.0f;
    for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - want[i]));
    EXPECT_LT(worst, 1e-3f);
  }
}

// The State with every tool of the Film chain on, the film and camera profiles read from
// files whose tables bend the colours.
struct EveryToolOn {
  fixtures::FilmProfileFiles files;
  State state = get_default_state();

  EveryToolOn() {
    state.film_breath.include = state.gate_weave.include = true;
    state.input.enabled = state.input.ca_reduction.enabled = state.film_compression.enabled = true;
    state.print_options.color_head.enabled = state.halation_options.enabled = true;
    state.bloom_options.enabled = state.vignette_options.enabled = true;
    state.film_breath.enabled = state.gate_weave.enabled = true;
    state.print_options.cineon_print_space = true;
    state.overscan.enabled = state.film_damage.enabled = true;
    // A film profile file whose tables bend every channel.
    const auto bend = fixtures::cube_of([](const fixtures::Rgb& c) {
      return fixtures::Rgb{c[0] * c[0], c[1] * 0.9f, 0.1f + c[2] * 0.8f};
    });
    state.film = files.record("film", {bend, bend, bend});
    // A camera profile file that rotates the channels, for a camera space.
    profile_writer::LutCube rotate = profile_writer::identity_cube(4);
    for (auto& e : rotate.entries) e = {e[2], e[0], e[1]};
    files.camera(state, "camera.clut", rotate);
    state.input.space.type = VNTR_Camera;
    state.input.camera.enabled = true;
  }
};

TEST_F(ChainsDeviceTest, FilmWithEveryToolOnIsFiniteKeepsAlphaAndRepeats) {
  const EveryToolOn every;
  const State& state = every.state;
  constexpr std::uint64_t w = 640, h = 360;
  auto pixels = picture(w, h);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0.5f;
  const Texture source = texture(w, h, pixels);
  const auto run = [&] {
    get_gates_cache()->refresh();
    random::seed_all(7);
    return run_film(state, source, w, h);
  };
  const auto first = run();
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_TRUE(std::isfinite(first[i])) << i;
    if (i % 4 == 3) {
      ASSERT_EQ(first[i], 0.5f) << i;
    }
  }
  EXPECT_EQ(run(), first);
  // The camera and film profiles ran from their files rather than copying.
  EXPECT_FALSE(logged({CameraProfileKernel::kName}).empty());
  EXPECT_FALSE(logged({FilmProfileKernel::kName}).empty());
}

// One case a frame size, so the sizes (each new work-group sizes to compile) run apart.
using FrameSize = std::pair<std::uint64_t, std::uint64_t>;
class NarrowFrameChainTest : public ChainsDeviceTest, public ::testing::WithParamInterface<FrameSize> {};

// Frames a few pixels across, every tool on, either grain type: the gate is laid over the
// picture (the gate frame is drawn) and every pixel is finite. The overscan device test
// takes the step itself through every size up to 9x9; here the whole chain takes the sizes
// whose gate pieces and fitted textures come out under a pixel, and the extremes.
TEST_P(NarrowFrameChainTest, NarrowFramesWithEveryToolOnRenderFinite) {
  EveryToolOn every;
  // The film grain is generated on a canvas of the film's size whatever the frame's size
  // (5200 by 3100 and more for a 1-pixel frame); a small film keeps the run quick.
  every.state.grain_options.canvas_size = {52.0f, 31.0f};
  const auto [w, h] = GetParam();
  for (const std::int32_t grain_type : {0, 1}) {
    every.state.grain_options.type = grain_type;
    SCOPED_TRACE(::testing::Message() << "grain " << grain_type << ", " << w << "x" << h);
    launch_log::clear();
    get_gates_cache()->refresh();
    random::seed_all(7);
    std::vector<float> out;
    ASSERT_NO_THROW(out = run_film(every.state, texture(w, h, picture(w, h)), w, h));
    EXPECT_FALSE(logged({OverscanAssembleKernel::kName}).empty());
    for (const float v : out) ASSERT_TRUE(std::isfinite(v));
  }
}
INSTANTIATE_TEST_SUITE_P(Sizes, NarrowFrameChainTest,
                         ::testing::Values(FrameSize{1, 1}, FrameSize{2, 1}, FrameSize{1, 2}, FrameSize{3, 2},
                                           FrameSize{5, 3}, FrameSize{9, 1}, FrameSize{1, 9}, FrameSize{9, 9}));

}  // namespace
}  // namespace vantrell::processor
