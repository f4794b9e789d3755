// The device memory pool: a render loop at a fixed size allocates only in its first frame,
// kept memory is trimmed least recently released first, a failed allocation empties the
// pool and runs once more, and what each mode keeps when a render ends.
#include "src/platforms/opencl/memory_pool.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gpu/image_transfer.h"
#include "gpu/kernels/fast_blur.h"
#include "src/platforms/opencl/cl_devices.h"
#include "tests/support/env_scope.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell::opencl {
namespace {

// A frame of this size holds 96 * 54 * 4 = 20736 floats.
constexpr std::size_t kW = 96, kH = 54;

// One frame as a render makes it: upload, in-place blur (scratch texture, line buffers),
// download.
void render_frame(QueueHandle queue, std::vector<float>& pixels) {
  // The upload's texture is both source and destination of the blur and is then read back into the
  // same pixels, so each call works on the result of the one before.
  Rgba2Texture upload(queue, pixels.data(), kW, kH, 0, false, false);
  FastBlur(queue, upload.get_texture(), upload.get_texture(), 8.0f).process();
  RgbaFromTexture(queue, pixels.data(), kW, kH, 0, upload.get_texture(), false, false);
}

// Counts for the pool of the shared test queue, which other tests use too. Only the difference
// between two readings means anything.
std::uint64_t system_allocations() {
  return testing::backend().pool(testing::queue())->system_allocations();
}

TEST(MemoryPoolDeviceTest, ARenderLoopAtOneSizeAllocatesOnlyInItsFirstFrame) {
  std::vector<float> pixels(kW * kH * 4, 0.25f);
  render_frame(testing::queue(), pixels);
  // Taken after one frame, when each size the loop needs has been requested once. The 99 frames
  // that follow must not move it.
  const std::uint64_t after_first = system_allocations();
  for (int frame = 1; frame < 100; ++frame) render_frame(testing::queue(), pixels);
  EXPECT_EQ(system_allocations(), after_first);
}

// Has the form of a creation callback for acquire(): it returns the buffer and reports the OpenCL
// code through its argument. It goes straight to the driver, so each call is a real allocation.
cl_mem small_buffer(cl_int& code) {
  return clCreateBuffer(context_of(static_cast<cl_command_queue>(testing::queue())),
                        CL_MEM_READ_WRITE, 1024, nullptr, &code);
}

TEST(MemoryPoolDeviceTest, KeepsWhatFitsDroppingTheLeastRecentlyReleased) {
  // Room for three of the four buffers made below.
  MemoryPool pool(3 * 1024);
  cl_int code = CL_SUCCESS;
  const char* keys[] = {"a", "b", "c", "d"};
  std::vector<cl_mem> mems;
  // All four are in use at the same time, which makes four system allocations before anything is
  // released.
  for (const char* key : keys) mems.push_back(pool.acquire(key, 1024, small_buffer, code));
  // Released in the order a, b, c, d. With d the pool would hold 4096 bytes against a limit of
  // 3072, so a, the oldest release, goes.
  for (std::size_t i = 0; i < mems.size(); ++i) pool.release(keys[i], 1024, mems[i]);
  EXPECT_EQ(pool.kept_bytes(), 3u * 1024);
  EXPECT_EQ(pool.system_allocations(), 4u);
  EXPECT_EQ(pool.acquire("d", 1024, small_buffer, code), mems[3]);  // kept
  pool.release("a", 1024, pool.acquire("a", 1024, small_buffer, code));  // dropped: made anew
  EXPECT_EQ(pool.system_allocations(), 5u);
  // Every acquired buffer goes back to its pool, here under the key and size it was acquired with.
  pool.release("d", 1024, mems[3]);
}

TEST(MemoryPoolDeviceTest, AFailedAllocationEmptiesThePoolAndRunsOnceMore) {
  // Each row says how often the creation fails and with which code, then what must follow: the
  // number of calls, whether the pool was emptied, and whether a buffer came out.
  struct Case {
    const char* name;
    int failures;  // of the creation, before it succeeds
    cl_int code;
    int calls;
    bool emptied;
    bool made;
  } cases[] = {
      {"out of device memory, then made", 1, CL_MEM_OBJECT_ALLOCATION_FAILURE, 2, true, true},
      {"out of resources twice", 2, CL_OUT_OF_RESOURCES, 2, true, false},
      {"another error", 1, CL_INVALID_VALUE, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPool pool;
    cl_int code = CL_SUCCESS;
    // Leaves 1024 bytes in the pool, so that emptying it can be told from leaving it alone.
    pool.release("kept", 1024, pool.acquire("kept", 1024, small_buffer, code));
    ASSERT_EQ(pool.kept_bytes(), 1024u);
    int calls = 0;
    const cl_mem mem = pool.acquire(
        "new", 1024,
        [&](cl_int& result) -> cl_mem {
          // Counts the calls as it goes. With one failure, call 0 fails and call 1 succeeds,
          // giving 2 calls. With two failures both attempts fail, and acquire() gives up with a
          // null buffer instead of trying a third time.
          if (calls++ < c.failures) {
            result = c.code;
            return nullptr;
          }
          return small_buffer(result);
        },
        code);
    EXPECT_EQ(calls, c.calls);
    // Only the codes that speak of a shortage empty the pool. After CL_INVALID_VALUE the kept
    // buffer is still there and the creation ran once.
    EXPECT_EQ(pool.kept_bytes(), c.emptied ? 0u : 1024u);
    EXPECT_EQ(mem != nullptr, c.made);
    // The code left behind is that of the last attempt, so it reads CL_SUCCESS after a retry that
    // worked.
    EXPECT_EQ(code == CL_SUCCESS, c.made);
    if (mem) pool.release("new", 1024, mem);
  }
}

TEST(MemoryPoolDeviceTest, EachModeKeepsOrReleasesWhatARenderLeaves) {
  // The counts are in objects of 1024 bytes. The last column is what one more release, made
  // outside any render, adds to the kept objects.
  struct Case {
    const char* name;
    PoolMode mode;
    std::size_t kept_after_render;
    std::uint64_t allocations_after_two_renders;
    std::size_t kept_after_release_outside;
  } cases[] = {
      {"keeping", PoolMode::kKeep, 1, 1, 1},
      {"releasing", PoolMode::kRelease, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A first argument of 0 does not mean that nothing may be kept: the keeping row still holds
    // its 1024 bytes after the render.
    MemoryPool pool(0, c.mode);
    cl_int code = CL_SUCCESS;
    for (int render = 0; render < 2; ++render) {
      pool.begin_render();
      const cl_mem first = pool.acquire("a", 1024, small_buffer, code);
      pool.release("a", 1024, first);
      EXPECT_EQ(pool.acquire("a", 1024, small_buffer, code), first);  // reused within the frame
      pool.release("a", 1024, first);
      pool.end_render();
      EXPECT_EQ(pool.kept_objects(), c.kept_after_render);
      EXPECT_EQ(pool.kept_bytes(), c.kept_after_render * 1024);
    }
    // The keeping pool serves the second render from the first one's buffer, so it allocates once.
    // The releasing pool is empty between renders and allocates once in each.
    EXPECT_EQ(pool.system_allocations(), c.allocations_after_two_renders);
    // No render is open here. The keeping pool ends with two objects, a and b, while the releasing
    // pool has no later end_render() to wait for and drops b at once.
    pool.release("b", 1024, pool.acquire("b", 1024, small_buffer, code));
    EXPECT_EQ(pool.kept_objects(), c.kept_after_release_outside + c.kept_after_render);
  }
}

TEST(MemoryPoolDeviceTest, AReleasingPoolWaitsForTheLastRenderOnItsQueue) {
  MemoryPool pool(0, PoolMode::kRelease);
  cl_int code = CL_SUCCESS;
  pool.begin_render();  // a render on another thread
  pool.begin_render();
  // Released while two renders are open, so the buffer stays until the second end_render() brings
  // the count of open renders to zero.
  pool.release("a", 1024, pool.acquire("a", 1024, small_buffer, code));
  pool.end_render();
  EXPECT_EQ(pool.kept_objects(), 1u);  // the other render may still use it
  pool.end_render();
  EXPECT_EQ(pool.kept_objects(), 0u);
}

TEST(MemoryPoolDeviceTest, ThePoolModeFollowsTheDeviceTypeUnlessForced) {
  const cl_device_id device = device_of(static_cast<cl_command_queue>(testing::queue()));
  // The device type is a bit field, so the CPU bit is tested instead of comparing the whole value.
  const bool cpu = device_value<cl_device_type>(device, CL_DEVICE_TYPE) & CL_DEVICE_TYPE_CPU;
  const struct {
    std::optional<std::string> setting;
    PoolMode mode;
  } cases[] = {{std::nullopt, cpu ? PoolMode::kKeep : PoolMode::kRelease},
               {"keep", PoolMode::kKeep},
               {"release", PoolMode::kRelease}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting.value_or("unset"));
    const testing::EnvScope setting("VANTRELL_OPENCL_POOL", c.setting);
    EXPECT_EQ(pool_mode(device), c.mode);
  }
  const testing::EnvScope setting("VANTRELL_OPENCL_POOL", "gpu");
  // An unknown value is an error and does not fall back to the device's default.
  EXPECT_THROW(pool_mode(device), std::runtime_error);
}

TEST(MemoryPoolConcurrencyTest, SixRenderThreadsShareThePool) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    // All threads draw on testing::queue() and so on the same pool. Each owns its pixels, which
    // leaves the pool and the queue as what they share.
    threads.emplace_back([] {
      std::vector<float> pixels(kW * kH * 4, 0.5f);
      for (int frame = 0; frame < 20; ++frame) render_frame(testing::queue(), pixels);
      // Blurring a constant image leaves it constant, so even after 20 passes over the same pixels
      // each value must still be 0.5. A buffer handed to two renders at once would disturb it.
      // ASSERT leaves only this thread's lambda, at the first wrong value.
      for (float v : pixels) ASSERT_NEAR(v, 0.5f, 1e-5f);
    });
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace
}  // namespace vantrell::opencl
