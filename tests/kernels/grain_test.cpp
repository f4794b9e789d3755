#include "kernels/grain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "common/random.h"
#include "common/ranges.h"
#include "framework/shaders/shared/grain.h"
#include "gpu/kernels/pass_kernel.h"
#include "kernels/grain_canvas_cache.h"
#include "tests/kernels/launch_args.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using recording::Launch;

class GrainTest : public testing::RecordingTest {
 protected:
  // Canvases kept by an earlier test belong to its back end.
  void SetUp() override {
    RecordingTest::SetUp();
    impl::grain_canvas_cache::instance().clear();
  }
  // A state whose canvas is twice a 64x36 frame, so the grain textures stay small.
  static State small_canvas() {
    State state;
    state.grain_options.canvas_size = {128.0f, 72.0f};
    return state;
  }
  Texture frame(std::uint64_t w, std::uint64_t h) {
    return TextureHolder::Make(queue_,
                               make_texture_desc_2d(w, h, kPixelFloat, false, kMemWorkTexture));
  }
  // Runs the film grain step on a w x h frame; returns the generator's and the resampler's
  // launches.
  std::pair<Launch, Launch> film_grain(const State& state, std::uint64_t w, std::uint64_t h,
                                       Texture mask = {}, ViewportPtr viewport = {}) {
    source_ = frame(w, h);
    destination_ = frame(w, h);
    FilmGrainKernel kernel(queue_, state, source_, destination_);
    if (mask) kernel.set_overscan_mask(mask);
    kernel.set_aux_texture(std::move(viewport));
    backend_->clear();
    kernel.process();
    const auto generator = launches_of("kernel_film_grain_generator");
    const auto resampler = launches_of(impl::FilmGrainKernelImpl::kName);
    EXPECT_EQ(generator.size(), 1u);
    EXPECT_EQ(resampler.size(), 1u);
    return {generator.at(0), resampler.at(0)};
  }
  Launch scan_grain(const State& state, std::uint64_t w, std::uint64_t h) {
    ScanGrainKernel kernel(queue_, state, frame(w, h), frame(w, h));
    backend_->clear();
    kernel.process();
    const auto launches = launches_of(ScanGrainKernel::kName);
    EXPECT_EQ(launches.size(), 1u);
    return launches.at(0);
  }

  Texture source_, destination_;
};

TEST_F(GrainTest, FiguresOfTheDefaultCanvas) {
  const State state;
  const auto& grain = state.grain_options;
  struct Case {
    std::uint64_t w, h;
    float ratio, radius;
  } cases[] = {{1920, 1080, 2.870f, 0.459f}, {3840, 2160, 1.435f, 0.918f}};
  for (const auto& c : cases) {
    const auto plan = FilmGrainKernel::plan(grain, grain.canvas_size, c.w, c.h, nullptr,
                                            backend_->max_texture_size(queue_, kTexture2D));
    EXPECT_NEAR(plan.ratio, c.ratio, 1e-3f) << c.w;
    EXPECT_NEAR(plan.radius, c.radius, 1e-3f) << c.w;
    const auto [generator, resampler] = film_grain(state, c.w, c.h);
    const TextureHolder* texture = texture_arg(generator, 1);
    EXPECT_EQ(texture->get_width(), 5511u) << c.w;
    EXPECT_EQ(texture->get_height(), 3100u) << c.w;
    EXPECT_EQ(texture->get_desc().mem_flags, kMemWorkTexture);
    EXPECT_EQ(texture_arg(resampler, 2), texture);
  }
  const struct {
    std::uint64_t w, h;
    float scale, radius;
  } scans[] = {{1920, 1080, 2.4f, 0.905f}, {3840, 2160, 4.8f, 1.81f}};
  for (const auto& c : scans) {
    const auto args =
        ScanGrainKernel::args(grain, grain::generator_options(grain), grain.canvas_size, c.w, c.h);
    EXPECT_FLOAT_EQ(args.overlay.scale, c.scale);
    EXPECT_NEAR(args.radius, c.radius, 2e-3f);
    EXPECT_FLOAT_EQ(float_arg(scan_grain(state, c.w, c.h), 2), c.scale);
  }
}

TEST_F(GrainTest, GeneratorOptionsFollowTheRecord) {
  const struct {
    float scale;
    bool colored;
    float clamped, colour;
  } cases[] = {{0.2f, true, 0.5f, 0.5f},
               {1.0f, false, 1.0f, 1.0f},
               {3.0f, true, 1.4f, 0.5f},
               {48.0f, false, 1.4f, 1.0f}};
  for (const auto& c : cases) {
    State state = small_canvas();
    state.grain_options.scale.value = c.scale;
    state.grain_options.is_colored = c.colored;
    const auto options = grain::generator_options(state.grain_options);
    EXPECT_EQ(options.scale, c.clamped) << c.scale;
    EXPECT_EQ(options.color, c.colour) << c.scale;
    EXPECT_EQ(options.is_clustered, 1);
    EXPECT_EQ(options.colored, 1);
    EXPECT_FALSE(options.is_8bit);
    const auto frame = testing::record_arg<VNTR_GrainFrame>(film_grain(state, 64, 36).first, 2);
    EXPECT_EQ(frame.inv_scale, 1.0f / c.clamped);
    EXPECT_EQ(frame.color, c.colour);
    EXPECT_EQ(frame.frequency, 1.0f / 1.6f);
    EXPECT_EQ(frame.cos_rotation, std::cos(1.0f));
    EXPECT_EQ(frame.colored, 1);
    const Launch scan = scan_grain(state, 64, 36);
    EXPECT_EQ(float_arg(scan, 9), c.colour);
    EXPECT_TRUE(std::get<bool>(scan.at(8).value));
  }
}

// The canvas is kept for its queue: the next frame of the size generates into and resamples
// the same texture, a frame of another size gets a canvas of that size in its place, and
// another queue gets a canvas of its own. The kCapacity queues that gave one back last keep
// theirs.
TEST_F(GrainTest, CanvasIsKeptForItsQueueFromFrameToFrame) {
  auto& cache = impl::grain_canvas_cache::instance();
  const State state = small_canvas();
  const auto canvas_of = [&](std::uint64_t w, std::uint64_t h) {
    const auto [generator, resampler] = film_grain(state, w, h);
    EXPECT_EQ(texture_arg(resampler, 2), texture_arg(generator, 1));
    return texture_arg(generator, 1);
  };
  const TextureHolder* first = canvas_of(64, 36);
  const std::size_t made = backend_->textures_made();
  EXPECT_EQ(canvas_of(64, 36), first);
  EXPECT_EQ(backend_->textures_made(), made - 1);
  EXPECT_EQ(cache.size(), 1u);

  const TextureHolder* wider = canvas_of(96, 36);
  EXPECT_EQ(wider->get_width(), 192u);
  EXPECT_EQ(wider->get_height(), 72u);
  EXPECT_EQ(cache.size(), 1u);

  const QueueHandle own = queue_;
  queue_ = reinterpret_cast<QueueHandle>(0x40);
  const TextureHolder* other = canvas_of(96, 36);
  EXPECT_NE(other, wider);
  EXPECT_EQ(other->get_command_queue(), queue_);
  EXPECT_EQ(cache.size(), 2u);
  queue_ = own;
  EXPECT_EQ(canvas_of(96, 36), wider);

  for (std::uintptr_t q = 0x100; q < 0x100 + impl::grain_canvas_cache::kCapacity; ++q) {
    queue_ = reinterpret_cast<QueueHandle>(q);
    canvas_of(64, 36);
  }
  EXPECT_EQ(cache.size(), impl::grain_canvas_cache::kCapacity);
  queue_ = own;
  EXPECT_NE(canvas_of(96, 36), wider);
}

// Renders on several threads, two of them sharing a queue: a canvas is lent to one at a time
// and only on its own queue.
TEST(GrainCanvasCacheConcurrencyTest, ACanvasIsLentToOneStepAtATime) {
  const auto backend = std::make_shared<recording::RecordingBackend>();
  set_backend(backend);
  auto& cache = impl::grain_canvas_cache::instance();
  cache.clear();
  const TextureDesc desc = make_texture_desc_2d(8, 4, kPixelFloat, false, kMemWorkTexture);
  std::mutex mutex;
  std::set<const TextureHolder*> lent;
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (std::uintptr_t t = 0; t < 6; ++t) {
    threads.emplace_back([&, queue = reinterpret_cast<QueueHandle>(0x1000 + t / 2 * 0x10)] {
      for (int i = 0; i < 200; ++i) {
        Texture canvas = cache.take(queue, desc);
        {
          std::lock_guard lock(mutex);
          if (!lent.insert(canvas.get()).second || canvas->get_command_queue() != queue) ++faults;
        }
        std::this_thread::yield();
        {
          std::lock_guard lock(mutex);
          lent.erase(canvas.get());
        }
        cache.give_back(std::move(canvas));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(cache.size(), 3u);
  cache.clear();
  set_backend(nullptr);
}

TEST_F(GrainTest, DeviceMaximumCapsTheGrainTexture) {
  backend_->set_max_texture_size_2d(4096, 2048);
  const TextureHolder* texture = texture_arg(film_grain(State{}, 1920, 1080).first, 1);
  EXPECT_EQ(texture->get_width(), 4096u);
  EXPECT_EQ(texture->get_height(), 2048u);
}

// The film grain's canvas covers the viewport's part of the frame.
TEST_F(GrainTest, ViewportShrinksTheGrainTexture) {
  const auto half = std::make_shared<Viewport>(Viewport{{0.25f, 0.25f}, {0.5f, 0.5f}});
  const TextureHolder* texture = texture_arg(film_grain(State{}, 1920, 1080, {}, half).first, 1);
  EXPECT_EQ(texture->get_width(), 2755u);
  EXPECT_EQ(texture->get_height(), 1550u);
}

TEST_F(GrainTest, BadCanvasSizesGiveRatioOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const auto& canvas : std::vector<states::CanvasSize>{
           {0.0f, 3100.0f}, {5200.0f, -1.0f}, {nan, 3100.0f}, {5200.0f, inf}, {0.0f, 0.0f}}) {
    EXPECT_EQ(grain::canvas_ratio(canvas, 640, 360), 1.0f);
    State state;
    state.grain_options.canvas_size = canvas;
    const TextureHolder* texture = texture_arg(film_grain(state, 64, 36).first, 1);
    EXPECT_EQ(texture->get_width(), 64u);
    EXPECT_EQ(texture->get_height(), 36u);
  }
  // The viewport's size scales the canvas; NaN-aware, so one NaN side leaves the other.
  const Viewport half{{0.25f, 0.25f}, {0.5f, 0.5f}};
  EXPECT_FLOAT_EQ(grain::canvas_ratio({1000.0f, 500.0f}, 100, 100, &half), 5.0f);
  const Viewport nan_wide{{0.0f, 0.0f}, {nan, 1.0f}};
  EXPECT_FLOAT_EQ(grain::canvas_ratio({1000.0f, 500.0f}, 100, 100, &nan_wide), 5.0f);
}

// The grain is generated first; then the softening runs while the radius is positive,
// otherwise the source is copied into the destination before the resampler reads it. The
// resampler reads grain texels around its pixel, so in place it writes through a scratch
// texture that is copied back.
TEST_F(GrainTest, NonPositiveRadiusCopiesTheSource) {
  State state = small_canvas();
  state.grain_options.resolution_factor.out_min = 0.0f;
  state.grain_options.resolution_factor.out_max = 0.0f;
  film_grain(state, 64, 36);
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& l : backend_->launches()) out.push_back(l.kernel_name);
    return out;
  };
  EXPECT_EQ(names(),
            (std::vector<std::string>{"kernel_film_grain_generator", PassKernel::kName,
                                      impl::FilmGrainKernelImpl::kName}));
  film_grain(small_canvas(), 64, 36);
  const auto softened = names();
  ASSERT_GT(softened.size(), 2u);
  EXPECT_EQ(softened[1], "kernel_convolve_rows");
  EXPECT_EQ(std::count(softened.begin(), softened.end(), PassKernel::kName), 0);
  EXPECT_EQ(softened.back(), impl::FilmGrainKernelImpl::kName);
}

TEST_F(GrainTest, ResamplerArguments) {
  State state = small_canvas();
  state.grain_options.scale.value = 48.0f;
  state.grain_options.amount.value = 100.0f;
  state.grain_options.shadows.value = 0.0f;
  auto [generator, resampler] = film_grain(state, 64, 36);
  const TextureHolder* destination = destination_.get();
  EXPECT_EQ(texture_arg(resampler, 0), destination);
  EXPECT_EQ(texture_arg(resampler, 1), destination);  // in place: it reads the pixel alone
  EXPECT_FLOAT_EQ(float_arg(resampler, 3), 2.5f);
  EXPECT_FLOAT_EQ(float_arg(resampler, 4), 1.0f);
  EXPECT_FLOAT_EQ(float_arg(resampler, 5), 0.2f);
  EXPECT_FLOAT_EQ(float_arg(resampler, 6), math::zone_curve(0.75f));
  EXPECT_FLOAT_EQ(float_arg(resampler, 7), math::zone_curve(0.5f));
  // Without a mask from the chain, a 1x1 texture of the source's description.
  const TextureHolder* placeholder = texture_arg(resampler, 8);
  TextureDesc expected = destination->get_desc();
  expected.width = expected.height = 1;
  EXPECT_EQ(placeholder->get_desc(), expected);
  // The generator reads the unsoftened source.
  EXPECT_EQ(texture_arg(generator, 0), source_.get());

  const Texture mask = frame(64, 36);
  EXPECT_EQ(texture_arg(film_grain(state, 64, 36, mask).second, 8), mask.get());
  EXPECT_EQ(impl::FilmGrainKernelImpl(queue_, state, true, mask, mask, {}).get_kernel_name(),
            impl::FilmGrainKernelImpl::k8BitName);
}

TEST_F(GrainTest, ScanGrainArgumentsAndTimer) {
  State state;
  state.grain_options.cluster_size = 2.5f;
  state.grain_options.rotation = 0.25f;
  state.grain_options.highlights.value = 100.0f;
  random::seed_all(3);
  const Launch first = scan_grain(state, 960, 540);
  const TextureHolder* destination = texture_arg(first, 1);
  EXPECT_EQ(texture_arg(first, 0), destination);
  EXPECT_EQ(first.size.width, 960u);
  EXPECT_FLOAT_EQ(float_arg(first, 2), 1.2f);
  EXPECT_FLOAT_EQ(float_arg(first, 3), math::zone_curve(0.2f) * 0.5f);
  EXPECT_FLOAT_EQ(float_arg(first, 4), math::zone_curve(0.5f));
  EXPECT_FLOAT_EQ(float_arg(first, 5), math::zone_curve(0.75f));
  EXPECT_FLOAT_EQ(float_arg(first, 6), 1.0f);
  EXPECT_EQ(float_arg(first, 7), 2.5f);
  EXPECT_EQ(float_arg(first, 10), 0.25f);
  const float timer = float_arg(first, 11);
  EXPECT_GE(timer, 0.0f);
  EXPECT_LT(timer, 1.0f);
  EXPECT_NE(float_arg(scan_grain(state, 960, 540), 11), timer);
  random::seed_all(3);
  EXPECT_EQ(float_arg(scan_grain(state, 960, 540), 11), timer);
  // The scan grain draws from its own engine, not the film grain's.
  random::seed_all(3);
  random::engine(random::Stream::Grain).next();
  EXPECT_EQ(float_arg(scan_grain(state, 960, 540), 11), timer);
}

TEST_F(GrainTest, MissingTexturesLaunchNothing) {
  const State state;
  const Texture t = frame(16, 9);
  for (const auto& [source, destination] :
       std::vector<std::pair<Texture, Texture>>{{nullptr, t}, {t, nullptr}, {nullptr, nullptr}}) {
    backend_->clear();
    FilmGrainKernel(queue_, state, source, destination).process();
    ScanGrainKernel(queue_, state, source, destination).process();
    EXPECT_TRUE(backend_->launches().empty());
    EXPECT_EQ(backend_->textures_made(), 0u);
  }
}

// The zone weight: the zone-curve values under Gaussians of standard deviation 0.2, clamped.
TEST(GrainMathsTest, ZoneWeightAndOverlay) {
  EXPECT_NEAR(vntr_grain_zone_weight(0.0f, 0.5f, 0.0f, 0.0f), 0.5f, 1e-6f);
  EXPECT_NEAR(vntr_grain_zone_weight(0.2f, 1.0f, 0.0f, 0.0f), std::exp(-0.5f), 1e-6f);
  EXPECT_NEAR(vntr_grain_zone_weight(1.0f, 0.0f, 0.0f, 0.7f), 0.7f, 1e-6f);
  EXPECT_EQ(vntr_grain_zone_weight(0.5f, 1.0f, 1.0f, 1.0f), 1.0f);
  // Grain 0.5 is no grain; a mask of 0 takes the grain away.
  const vntr_float4 base{0.3f, 0.6f, 0.9f, 0.25f};
  const vntr_float4 none =
      vntr_grain_resampled(base, {0.5f, 0.5f, 0.5f, 1.0f}, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  const vntr_float4 masked =
      vntr_grain_resampled(base, {0.9f, 0.1f, 0.7f, 1.0f}, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  for (const vntr_float4& c : {none, masked}) {
    EXPECT_NEAR(c.x, base.x, 1e-6f);
    EXPECT_NEAR(c.y, base.y, 1e-6f);
    EXPECT_NEAR(c.z, base.z, 1e-6f);
    EXPECT_EQ(c.w, base.w);
  }
  // The resampler's normal blend at 0.5: at most half-way to the overlay.
  const vntr_float4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  const vntr_float4 bright =
      vntr_grain_resampled(grey, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_NEAR(bright.x, 0.75f, 1e-6f);
}

}  // namespace
}  // namespace vantrell
