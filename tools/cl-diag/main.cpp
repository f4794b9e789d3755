// vantrell-cl-diag [--cache FOLDER]
// Prints every OpenCL device as the plug-in's registry sees it, builds the program on each
// (saying whether the program cache was hit) and lists the program's kernels.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "gpu/device_cache.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/opencl_backend.h"
#include "src/platforms/opencl/program_cache.h"

namespace {

// Reports what the plug-in's OpenCL backend finds and can build: it takes the devices from the
// registry, asks the backend for the program on each, and prints the cache use and kernel names.
// The cache folder is set while the arguments are read, before the backend is installed. The exit
// status is 0 when all programs were built, 1 when there are no devices or something failed, and 2
// for wrong arguments.
const char* kind_name(std::uint32_t kind) {
  switch (kind) {
    case vantrell::kDeviceGPU: return "GPU";
    case vantrell::kDeviceCPU: return "CPU";
    default: return "other";
  }
}

int usage() {
  std::fprintf(stderr, "usage: vantrell-cl-diag [--cache FOLDER]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace cl = vantrell::opencl;
  for (int i = 1; i < argc; ++i) {
    // The folder must follow the option: a trailing --cache falls through to the usage text, and
    // ++i keeps the folder from being read as an option.
    if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc) {
      cl::set_opencl_cache(argv[++i]);
    } else {
      return usage();
    }
  }
  try {
    const auto backend = cl::install_backend();
    // Built on the backend's device provider and declared after the backend, so it is destroyed
    // first.
    vantrell::gpu_device_cache registry(backend->device_provider());
    const auto devices = registry.get_device_list(vantrell::kDeviceGPU | vantrell::kDeviceCPU |
                                                  vantrell::kDeviceOther);
    std::printf("program cache: %s\n",
                cl::opencl_cache().empty() ? "(off)" : cl::opencl_cache().c_str());
    if (devices.empty()) {
      std::printf("no OpenCL devices\n");
      return 1;
    }
    int status = 0;
    for (const auto& device : devices) {
      const auto id = static_cast<cl_device_id>(device->native);
      std::printf("device %lld [%s]: %s\n", static_cast<long long>(device->id),
                  kind_name(device->kind), device->name.c_str());
      std::printf("  version: %s, driver %s\n", cl::device_text(id, CL_DEVICE_VERSION).c_str(),
                  cl::device_text(id, CL_DRIVER_VERSION).c_str());
      // Catches failures per device: one that cannot build sets the status to 1, and the loop goes
      // on to the next.
      try {
        const vantrell::QueueHandle queue = registry.get_command_queue(device->id);
        // The program is requested by queue rather than by device, so a queue has to be obtained
        // first.
        const auto& built = backend->program(queue);
        std::printf("  program: built, cache %s%s%s\n", cl::cache_use_name(built.cache),
                    built.cache_note.empty() ? "" : " - ", built.cache_note.c_str());
        for (const auto& name : cl::kernel_names(built.program.get())) {
          std::printf("    %s\n", name.c_str());
        }
        registry.return_command_queue(queue);
      } catch (const std::exception& e) {
        std::printf("  program: failed: %s\n", e.what());
        status = 1;
      }
    }
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantrell-cl-diag: %s\n", e.what());
    return 1;
  }
}
