/*
 * Picks the local size for a launch: what the kernel demands, else a row-shaped group on CPU
 * devices, else nothing, which leaves the choice to the runtime.
 */
#include "src/platforms/opencl/work_group.h"

#include <algorithm>
#include <string>

#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/cl_error.h"

namespace vantrell::opencl {

std::optional<WorkSize> cpu_row_group(cl_uint dimensions, const WorkSize& global,
                                      std::size_t max_group) {
  if (dimensions < 2) return std::nullopt;
  // The width must divide the row exactly, as OpenCL 1.2 requires. A row of 100 with a large
  // max_group starts at 64 and stops at 50; a row of 97 finds no divisor and gives none. Stopping
  // at kRowGroupMinWidth also keeps width from reaching zero.
  for (std::size_t width = std::min({kRowGroupWidth, max_group, global[0]});
       width >= kRowGroupMinWidth; --width) {
    if (global[0] % width == 0) return WorkSize{width, 1, 1};
  }
  return std::nullopt;
}

std::optional<WorkSize> launch_group(cl_kernel kernel, cl_device_id device, cl_uint dimensions,
                                     const WorkSize& global) {
  WorkSize required{0, 0, 0};
  check(clGetKernelWorkGroupInfo(kernel, device, CL_KERNEL_COMPILE_WORK_GROUP_SIZE, sizeof required,
                                 required.data(), nullptr),
        "clGetKernelWorkGroupInfo(CL_KERNEL_COMPILE_WORK_GROUP_SIZE)");
  // Zeros mean that the kernel declares no size. A declared one is returned for any device type,
  // because the enqueue fails with a different local size.
  if (required[0] != 0) return required;
  if (!(device_value<cl_device_type>(device, CL_DEVICE_TYPE) & CL_DEVICE_TYPE_CPU)) {
    return std::nullopt;
  }
  std::size_t max_group = 0;
  check(clGetKernelWorkGroupInfo(kernel, device, CL_KERNEL_WORK_GROUP_SIZE, sizeof max_group,
                                 &max_group, nullptr),
        "clGetKernelWorkGroupInfo(CL_KERNEL_WORK_GROUP_SIZE)");
  return cpu_row_group(dimensions, global, max_group);
}

}  // namespace vantrell::opencl
