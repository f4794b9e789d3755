#pragma once

#include <CL/cl.h>

#include <array>
#include <cstddef>
#include <optional>

namespace vantrell::opencl {

// Work items per group along a row on CPU devices, at most.
inline constexpr std::size_t kRowGroupWidth = 64;
// A row group narrower than this is left to the runtime.
inline constexpr std::size_t kRowGroupMinWidth = 8;

// Sizes along the three dimensions of a launch.
using WorkSize = std::array<std::size_t, 3>;

// The work-group of a launch of `dimensions` over `global` on a CPU device, where a group
// runs on one thread: a run along the first dimension (the largest divisor of its size up
// to min(kRowGroupWidth, max_group)), so each thread walks its rows in memory order; the
// runtime's own choice can be a column. None for one-dimensional launches and where that
// run would be narrower than kRowGroupMinWidth.
std::optional<WorkSize> cpu_row_group(cl_uint dimensions, const WorkSize& global,
                                      std::size_t max_group);

// The local size to launch `kernel` with on the queue's device: its required size when it
// declares one, the row group on CPU devices, else none (the runtime chooses).
std::optional<WorkSize> launch_group(cl_kernel kernel, cl_device_id device, cl_uint dimensions,
                                     const WorkSize& global);

}  // namespace vantrell::opencl
