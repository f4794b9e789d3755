#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gpu/queue.h"

namespace vantrell::opencl {

// Evaluates integer constant expressions such as "sizeof(VNTR_Record)" or
// "VNTR_OFFSETOF(VNTR_Record, field)" on the queue's device, in a test program made of every
// shared header, then `extra_source`. Tests compare the values with the host records'.
std::vector<std::uint64_t> device_values(QueueHandle queue,
                                         const std::vector<std::string>& expressions,
                                         const std::string& extra_source = {});

}  // namespace vantrell::opencl
