/*
 * Checks how the local work-group size of a launch is chosen. The first test calls the arithmetic
 * alone with plain numbers; the second asks for the group of real kernels, built from a small
 * source on the test device, where a size fixed in the kernel has to win over the row rule.
 */
#include "src/platforms/opencl/work_group.h"

#include <gtest/gtest.h>

#include <string>

#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/program_builder.h"
#include "src/platforms/opencl/program_cache.h"
#include "tests/support/opencl_test_queue.h"

namespace vantrell::opencl {
namespace {

TEST(CpuRowGroup, IsTheWidestDivisorOfTheRowWithinTheLimits) {
  struct Case {
    cl_uint dimensions;
    WorkSize global;
    std::size_t max_group;
    std::optional<WorkSize> group;
  };
  // The answers follow from a cap of 64 and the kernel's limit. 345 = 3 * 5 * 23 has 69 as a
  // divisor, which is over the cap, so 23 is taken; 65 is itself over the cap, so 13 is. A
  // one-dimensional range gets no group even though 64 divides 4096.
  const Case cases[] = {
      {2, {345, 3100, 1}, 4096, WorkSize{23, 1, 1}},  // odd width: the runtime picks 1 x 3100
      {2, {960, 2160, 1}, 4096, WorkSize{64, 1, 1}},
      {2, {60, 540, 1}, 4096, WorkSize{60, 1, 1}},
      {3, {65, 65, 65}, 4096, WorkSize{13, 1, 1}},
      {2, {960, 2160, 1}, 32, WorkSize{32, 1, 1}},  // the kernel's own limit
      {2, {1931, 1080, 1}, 4096, std::nullopt},     // prime: no run of 8 or more
      {2, {6, 100, 1}, 4096, std::nullopt},
      {2, {960, 2160, 1}, 4, std::nullopt},
      {1, {4096, 1, 1}, 4096, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.dimensions << "D " << c.global[0] << " max " << c.max_group);
    EXPECT_EQ(cpu_row_group(c.dimensions, c.global, c.max_group), c.group);
  }
}

TEST(LaunchGroup, KeepsARequiredSizeAndRunsRowsOnTheCpuDevice) {
  const std::string source = R"(
__kernel void free_shape(__global float* out) { out[0] = 1.0f; }
__kernel __attribute__((reqd_work_group_size(1, 1, 1))) void fixed_shape(__global float* out) {
  out[0] = 1.0f;
}
)";
  const auto q = static_cast<cl_command_queue>(testing::queue());
  const cl_device_id device = device_of(q);
  // The row groups expected below belong to a CPU device, so the test stops here on another kind.
  ASSERT_TRUE(device_value<cl_device_type>(device, CL_DEVICE_TYPE) & CL_DEVICE_TYPE_CPU);
  const BuiltProgram built =
      build_program(context_of(q), device, source, kBuildOptions, opencl_cache());
  const WorkSize global{960, 540, 1};
  EXPECT_EQ(launch_group(make_kernel(built.program.get(), "free_shape").get(), device, 2, global),
            (WorkSize{64, 1, 1}));
  // OpenCL refuses a launch whose local size differs from the one the kernel requires, so 64 x 1
  // must not be used here although 960 would allow it.
  EXPECT_EQ(launch_group(make_kernel(built.program.get(), "fixed_shape").get(), device, 2, global),
            (WorkSize{1, 1, 1}));
  EXPECT_EQ(launch_group(make_kernel(built.program.get(), "free_shape").get(), device, 1,
                         WorkSize{960, 1, 1}),
            std::nullopt);
}

}  // namespace
}  // namespace vantrell::opencl
