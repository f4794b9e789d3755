#include <CL/cl.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "src/platforms/opencl/cl_devices.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell {
namespace {

TEST(OpenCLDevices, CpuOnlyPlatformIsListedAsGpu) {
  auto& devices = testing::devices();
  const auto gpus = devices.get_device_list(kDeviceGPU);
  ASSERT_FALSE(gpus.empty());
  const auto device = static_cast<cl_device_id>(gpus.front()->native);
  const auto type = opencl::device_value<cl_device_type>(device, CL_DEVICE_TYPE);
  // PoCL has only a CPU device, which must still be found where a GPU is asked for.
  EXPECT_TRUE(type & (CL_DEVICE_TYPE_GPU | CL_DEVICE_TYPE_CPU));
  EXPECT_EQ(gpus.front()->name, opencl::device_text(device, CL_DEVICE_NAME));
  EXPECT_TRUE(devices.get_device_list(kDeviceCPU).empty());
}

TEST(OpenCLDevices, QueuesOfAnItemShareOneContextOnTheDevice) {
  auto& devices = testing::devices();
  const auto device = devices.get_device_list(kDeviceGPU).front();
  std::vector<QueueHandle> queues;
  for (std::size_t i = 0; i < gpu_device_cache::kQueuesPerItem; ++i) {
    queues.push_back(devices.get_command_queue(device->id));
  }
  // The test queue may hold one already: at most two contexts now.
  std::set<cl_context> contexts;
  for (QueueHandle q : queues) {
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(opencl::device_of(static_cast<cl_command_queue>(q)), device->native);
    contexts.insert(opencl::context_of(static_cast<cl_command_queue>(q)));
  }
  EXPECT_LE(contexts.size(), 2u);
  EXPECT_GE(devices.item_count(), 1u);
  for (QueueHandle q : queues) EXPECT_TRUE(devices.return_command_queue(q));
}

}  // namespace
}  // namespace vantrell
