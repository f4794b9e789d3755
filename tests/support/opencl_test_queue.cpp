/*
 * Sets up the OpenCL objects of a test process as function-local statics, built on first use:
 * queue() calls devices(), which calls backend(), so the back end stands before the registry.
 */
#include "tests/support/opencl_test_queue.h"

#include <stdexcept>

#include "src/platforms/opencl/program_cache.h"

namespace vantrell::testing {

std::string cache_folder() { return VANTRELL_TEST_OPENCL_CACHE; }

opencl::OpenCLBackend& backend() {
  static const std::shared_ptr<opencl::OpenCLBackend> installed = [] {
    opencl::set_opencl_cache(cache_folder());
    auto installed = opencl::install_backend();
    installed->set_argument_checks(true);
    return installed;
  }();
  return *installed;
}

gpu_device_cache& devices() {
  static gpu_device_cache registry(backend().device_provider());
  return registry;
}

QueueHandle queue() {
  static const QueueHandle queue = [] {
    auto& registry = devices();
    const auto list = registry.get_device_list(kDeviceGPU);
    // A throw here leaves the static unset, so the next queue() call tries again.
    if (list.empty()) throw std::runtime_error("No OpenCL device of the GPU kind");
    return registry.get_command_queue(list.front()->id);
  }();
  return queue;
}

}  // namespace vantrell::testing
