/*
 * Runs small kernels on a real OpenCL device and compares what they write with values worked out
 * on the host. The first test builds its own program, binds it through the encoder and enqueues it
 * by hand, while the others launch through Function or PassKernel, with textures as input and
 * output. Failures to find a kernel or a library must surface as std::runtime_error. The last two
 * tests vary the queue: one queue for each of several threads, and one from a pool the test makes
 * itself.
 */
#include <CL/cl.h>
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "gpu/function.h"
#include "gpu/memory_holder.h"
#include "gpu/kernels/pass_kernel.h"
#include "src/platforms/opencl/cl_buffer.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/cl_encoder.h"
#include "src/platforms/opencl/program_builder.h"
#include "src/platforms/opencl/program_cache.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell::opencl {
namespace {

// Echoes every kind of argument into a float buffer.
const std::string kEcho = R"(
typedef struct { int count; float scale; } echo_record;
__kernel void echo(__global float* out, float f, float2 v, int i, uint truth, uint lie,
                   float16 m, echo_record record) {
  out[0] = f; out[1] = v.x; out[2] = v.y; out[3] = (float)i;
  out[4] = (float)truth; out[5] = (float)lie;
  out[6] = m.s0; out[7] = m.s1; out[8] = m.s4; out[9] = m.sf;
  out[10] = (float)record.count; out[11] = record.scale;
}
)";

// The indexes passed to the encoder follow the parameter list of echo, from the buffer at 0 to the
// record at 7. Each value comes back as a float in a known slot, so a wrong size or order shows up
// in the comparison.
TEST(OpenCLEncoder, BindsEveryArgumentKindInTheDeviceLayout) {
  const QueueHandle queue = testing::queue();
  const auto q = static_cast<cl_command_queue>(queue);
  const BuiltProgram built =
      build_program(context_of(q), device_of(q), kEcho, kBuildOptions, opencl_cache());
  const KernelPtr kernel = make_kernel(built.program.get(), "echo");
  // One float for each of the slots out[0] to out[11] that the kernel writes.
  ClBuffer out(queue, nullptr, 12 * sizeof(float), 0);
  const std::string name = "echo";
  ClEncoder encoder(kernel.get(), name);
  std::array<float, 16> matrix{};
  // Each element tells its own index: element 4 is 4.5 and element 15 is 15.5. A transposed matrix
  // would put another number into out[8], which reads s4.
  for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i] = static_cast<float>(i) + 0.5f;
  // Must keep the member order and types of echo_record in the kernel text, since the bytes are
  // passed as they are.
  struct {
    std::int32_t count;
    float scale;
  } record{-3, 2.25f};
  encoder.set_buffer(out, 0);
  encoder.set_float(1.5f, 1);
  encoder.set_float2({-2.0f, 4.0f}, 2);
  encoder.set_int(-77, 3);
  encoder.set_bool(true, 4);
  encoder.set_bool(false, 5);
  encoder.set_matrix4(matrix, 6);
  encoder.set_bytes(&record, sizeof record, 7);
  // A single work item is enough, because the kernel writes fixed slots and does not look at its
  // global id.
  const std::size_t one = 1;
  ASSERT_EQ(clEnqueueNDRangeKernel(q, kernel.get(), 1, nullptr, &one, nullptr, 0, nullptr, nullptr),
            CL_SUCCESS);
  std::vector<float> values(12);
  out.read(values.data(), values.size() * sizeof(float), 0);
  // Exact comparison is right here: all the inputs are small integers, halves or quarters, which a
  // float holds without rounding.
  EXPECT_EQ(values, (std::vector<float>{1.5f, -2.0f, 4.0f, -77.0f, 1.0f, 0.0f, 0.5f, 1.5f, 4.5f,
                                        15.5f, -3.0f, 2.25f}));
}

TEST(OpenCLLaunch, UnknownKernelsAndLibrariesAreRuntimeErrors) {
  const QueueHandle queue = testing::queue();
  // Binds nothing and asks for one work item, so the launches below differ only in the kernel name
  // and the library path.
  const auto no_arguments = [](CommandEncoder&) { return LaunchSize{1, 1, 1}; };
  try {
    Function(queue, "kernel_not_there", true, "").execute(no_arguments);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    // Looks for a part of the message, so text around it may change. The kernel name, the OpenCL
    // call and the error code must stay.
    EXPECT_NE(what.find("clCreateKernel(kernel_not_there) failed: CL_INVALID_KERNEL_NAME (-46)"),
              std::string::npos)
        << what;
  }
  // The kernel name is a real one, so the library path is what makes this launch fail.
  EXPECT_THROW(Function(queue, PassKernel::kName, true, "/some/library").execute(no_arguments),
               std::runtime_error);
}

TEST(OpenCLLaunchConcurrencyTest, ConcurrentPassesOnSeparateQueues) {
  auto& devices = testing::devices();
  const auto device = devices.get_device_list(kDeviceGPU).front();
  constexpr int kThreads = 6;
  std::vector<std::thread> threads;
  // One counter for each thread, so no two threads write the same element and no lock is needed.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const QueueHandle queue = devices.get_command_queue(device->id);
      for (int round = 0; round < 10; ++round) {
        // No two rounds share a value: thread 3 in round 7 uploads 307. Pixels that leak from
        // another thread or an earlier round are therefore off by at least 1.
        const float value = static_cast<float>(t * 100 + round);
        // A constant image stays constant when it is resampled from 33 x 17 to 12 x 9, so the
        // result can be checked without knowing the filter.
        std::vector<float> pixels(33 * 17 * 4, value);
        auto src = TextureHolder::Make(queue, make_texture_desc_2d(33, 17, kPixelFloatFull),
                                       pixels.data());
        auto dst = TextureHolder::Make(queue, make_texture_desc_2d(12, 9, kPixelFloatFull));
        PassKernel(queue, src, dst).process();
        std::vector<float> out(12 * 9 * 4);
        dst->read(out.data(), 0);
        // Adds 1 for each component that is off by more than 1e-3, and the main thread judges the
        // sum after the join.
        for (float v : out) failures[static_cast<std::size_t>(t)] += std::abs(v - value) > 1e-3f;
      }
      devices.return_command_queue(queue);
    });
  }
  // The counters may be read only after all threads have ended.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

TEST(OpenCLLaunch, HostSuppliedQueueOfAnotherContext) {
  // A queue the back end did not make: context and device are found from the queue.
  const auto device = testing::devices().get_device_list(kDeviceGPU).front();
  // Declared before the textures so that it is destroyed after them, as they are made on its
  // queue.
  QueuePool host_pool(static_cast<cl_device_id>(device->native), 1);
  const QueueHandle queue = host_pool.queues.front();
  std::vector<float> pixels(5 * 4 * 4);
  // All 80 components differ, so a shifted, swapped or flipped pixel breaks the comparison.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<float>(i);
  auto src = TextureHolder::Make(queue, make_texture_desc_2d(5, 4, kPixelFloatFull), pixels.data());
  auto dst = TextureHolder::Make(queue, make_texture_desc_2d(5, 4, kPixelFloatFull));
  PassKernel(queue, src, dst, true).process();
  std::vector<float> out(pixels.size());
  dst->read(out.data(), 0);
  // Source and destination have the same size, so the pass must hand the values through bit for
  // bit.
  EXPECT_EQ(out, pixels);
}

}  // namespace
}  // namespace vantrell::opencl
