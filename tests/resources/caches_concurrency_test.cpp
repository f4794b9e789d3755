// Render threads sharing the gate and patch caches.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/hash.h"
#include "resources/gates_cache.h"
#include "resources/patch_cache.h"
#include "tests/resources/cache_fixture.h"

namespace vantrell::testing {
namespace {

class CachesConcurrencyTest : public CacheTest {};

// Each render_frame call sets the definition and state and then asks for frames, so another thread
// can change both in between. A request must still yield a full frame.
TEST_F(CachesConcurrencyTest, RenderThreadsPrepareGateFramesWhileTheSettingsChange) {
  impl::gates_cache cache;
  // The definitions point into these image lists, so the lists have to outlive the threads.
  const SmallGate images;
  const auto gate = images.make();
  const auto other = images.make("other_gate");
  states::Overscan settings;
  settings.static_gate = false;

  std::atomic<int> served{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      const states::Overscan mine = settings;
      // Odd threads use queue_, even ones other_queue_, so both queues compete for the cache.
      const QueueHandle queue = t % 2 ? queue_ : other_queue_;
      for (int i = 0; i < 40; ++i) {
        const GateFrame frame = render_frame(cache, gate, mine, queue, 64, 36);
        if (frame.gate && frame.left && frame.right) ++served;
      }
    });
  }
  threads.emplace_back([&] {
    states::Overscan changed = settings;
    for (int i = 0; i < 40; ++i) {
      // Ends with flip set, as the last i is 39; the quiet loop below sets the original state
      // again.
      changed.flip = i % 2 == 1;
      cache.set_state(changed);
      if (i % 8 == 0) cache.refresh();
      // Switches at i = 0, 10, 20, 30 to the other gate and at 5, 15, 25, 35 back.
      if (i % 5 == 0) cache.set_definition(i % 10 ? gate : other);
      (void)cache.gate_frame_count();
    }
  });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(served.load(), 6 * 40);

  // Quiet again: one frame per image, queue and size at most.
  for (int i = 0; i < 10; ++i) {
    render_frame(cache, gate, settings, queue_, 64, 36);
    render_frame(cache, gate, settings, other_queue_, 64, 36);
  }
  // Three images on two queues allow at most 6 frames; leftovers of old settings would exceed
  // that.
  EXPECT_LE(cache.gate_frame_count(), 2 * images.normal.size());
  EXPECT_LE(cache.perforation_frame_count(), 2 * images.negative.size());
}

TEST_F(CachesConcurrencyTest, PatchTexturesAndFrozenParametersUnderConcurrentUse) {
  impl::patch_cache textures;
  impl::patch_params_cache params;
  auto image = std::make_shared<states::PatchImage>();
  image->type_hash = fnv1a64("dust");
  image->data = coded_png(12, 8);
  image->width = 12;
  image->height = 8;
  states::PatchState dust;
  dust.id = "dust";

  std::atomic<int> textures_served{0};
  std::vector<std::uint64_t> first_index(6);
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (std::uint64_t i = 0; i < 50; ++i) {
        if (textures.get(t % 2 ? queue_ : other_queue_, image, i % 4)) ++textures_served;
        // Clearing while others fetch must not cost them a texture: all 300 requests are counted
        // below.
        if (t == 0 && i % 10 == 0) textures.clear();
        const std::uint64_t index = params.get_index(100 + static_cast<std::uint64_t>(t), dust, 0);
        // Each thread writes its own element, so the vector needs no lock.
        if (i == 0) first_index[static_cast<std::size_t>(t)] = index;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(textures_served.load(), 6 * 50);
  // Two queues times the four values of i % 4.
  EXPECT_LE(textures.size(), 8u);
  // Every thread got the one index stored first.
  for (const std::uint64_t index : first_index) EXPECT_EQ(index, first_index[0]);
}

}  // namespace
}  // namespace vantrell::testing
