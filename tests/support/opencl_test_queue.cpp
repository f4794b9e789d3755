#include "tests/support/opencl_test_queue.h"

#include <stdexcept>

#include "src/platforms/opencl/opencl_backend.h"
#include "src/platforms/opencl/program_cache.h"

namespace vantrell::testing {

std::string opencl_test_cache() { return VANTRELL_TEST_OPENCL_CACHE; }

gpu_device_cache& opencl_devices() {
  static gpu_device_cache& devices = [] () -> gpu_device_cache& {
    opencl::set_opencl_cache(opencl_test_cache());
    opencl::install_backend();
    static gpu_device_cache cache;
    return cache;
  }();
  return devices;
}

QueueHandle opencl_queue() {
  static const QueueHandle queue = [] {
    auto& devices = opencl_devices();
    const auto list = devices.get_device_list(kDeviceGPU);
    if (list.empty()) throw std::runtime_error("No OpenCL device of the GPU kind");
    return devices.get_command_queue(list.front()->id);
  }();
  return queue;
}

}  // namespace vantrell::testing
