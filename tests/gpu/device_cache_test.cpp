/*
 * Exercises gpu_device_cache against a fake provider, first from one thread and then from eight.
 * The cache lists devices by kind and lends command queues that borrowers hand back; the queues
 * sit in items, and an item is added once the existing ones are fully lent. The lending tests keep
 * a std::set of handles beside the cache: an insert that finds its handle already there means one
 * queue was lent twice.
 */
#include "gpu/device_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "gpu/recording/recording_backend.h"

namespace vantrell {
namespace {

using recording::FakeDeviceProvider;

TEST(DeviceCacheTest, DeviceListByKind) {
  FakeDeviceProvider provider({{0, kDeviceGPU, "gpu0", nullptr},
                               {1, kDeviceCPU, "cpu", nullptr},
                               {2, kDeviceGPU, "gpu1", nullptr},
                               {3, kDeviceOther, "acc", nullptr}});
  gpu_device_cache cache(provider);
  // Reduces a device list to its ids, so a comparison checks the order as well as the filter. The
  // flags combine as a bit mask.
  auto ids = [&](std::uint32_t flags) {
    std::vector<std::int64_t> out;
    for (const auto& d : cache.get_device_list(flags)) out.push_back(device_id_of(d));
    return out;
  };
  EXPECT_EQ(ids(kDeviceGPU), (std::vector<std::int64_t>{0, 2}));
  EXPECT_EQ(ids(kDeviceCPU), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(ids(kDeviceGPU | kDeviceCPU | kDeviceOther), (std::vector<std::int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(device_id_of(nullptr), -1);
}

TEST(DeviceCacheTest, QueuesAreLentOnceAndNewItemsOnlyWhenAllBusy) {
  FakeDeviceProvider provider;
  gpu_device_cache cache(provider);
  EXPECT_EQ(cache.get_command_queue(42), nullptr);

  std::set<QueueHandle> lent;
  for (std::size_t i = 0; i < gpu_device_cache::kQueuesPerItem; ++i) {
    EXPECT_TRUE(lent.insert(cache.get_command_queue(0)).second);
  }
  EXPECT_EQ(cache.item_count(), 1u);
  // The first item has nothing left to lend, so this request makes the second one. The device list
  // must still show one GPU: items multiply, devices do not.
  QueueHandle extra = cache.get_command_queue(0);
  EXPECT_TRUE(lent.insert(extra).second);
  EXPECT_EQ(cache.item_count(), 2u);
  EXPECT_EQ(cache.get_device_list(kDeviceGPU).size(), 1u);

  // The set orders by handle, so this may be a queue of either item. Both work: the returned queue
  // is then the first free one, as every other queue of the first item is still out.
  QueueHandle first = *lent.begin();
  EXPECT_TRUE(cache.return_command_queue(first));
  EXPECT_EQ(cache.get_command_queue(0), first);  // first free queue, first item
  int unknown = 0;
  EXPECT_FALSE(cache.return_command_queue(&unknown));
}

TEST(DeviceCacheConcurrencyTest, ConcurrentGetAndReturn) {
  FakeDeviceProvider provider;
  gpu_device_cache cache(provider);
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::mutex lent_mutex;
  std::set<QueueHandle> lent;
  std::atomic<bool> duplicate{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int r = 0; r < kRounds; ++r) {
        QueueHandle q = cache.get_command_queue(0);
        {
          std::lock_guard lock(lent_mutex);
          if (!lent.insert(q).second) duplicate = true;
        }
        {
          // The handle leaves the set before it goes back to the cache. In the reverse order
          // another thread could borrow and insert it while the old entry was still there, which
          // would look like a duplicate.
          std::lock_guard lock(lent_mutex);
          lent.erase(q);
        }
        cache.return_command_queue(q);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(duplicate);
  // Eight borrowers never exhaust sixteen queues.
  EXPECT_EQ(cache.item_count(), 1u);
  // Eight threads may race on the very first request, yet only one of them may create the pool.
  EXPECT_EQ(provider.pools_made(), 1u);
}

TEST(DeviceCacheConcurrencyTest, ConcurrentExhaustionAddsItemsOnlyWhenNeeded) {
  FakeDeviceProvider provider;
  gpu_device_cache cache(provider);
  constexpr int kThreads = 8;
  constexpr int kPerThread = 6;  // 48 queues held at once: three items
  std::mutex mutex;
  std::set<QueueHandle> held;
  std::atomic<bool> duplicate{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kPerThread; ++i) {
        QueueHandle q = cache.get_command_queue(0);
        std::lock_guard lock(mutex);
        if (!held.insert(q).second) duplicate = true;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(duplicate);
  EXPECT_EQ(held.size(), 48u);
  EXPECT_EQ(cache.item_count(), 3u);
}

}  // namespace
}  // namespace vantrell
