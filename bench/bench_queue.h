#pragma once

#include "gpu/device_cache.h"
#include "src/platforms/opencl/opencl_backend.h"

namespace vantrell {

// On first use installs the OpenCL back end and takes a queue of the first GPU-kind device
// (PoCL's CPU device here); null when there is none.
inline QueueHandle bench_queue() {
  static const QueueHandle queue = [] {
    opencl::install_backend();
    static gpu_device_cache devices;
    const auto list = devices.get_device_list(kDeviceGPU);
    return list.empty() ? nullptr : devices.get_command_queue(list.front()->id);
  }();
  return queue;
}

}  // namespace vantrell
