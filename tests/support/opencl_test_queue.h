#pragma once

#include <string>

#include "gpu/device_cache.h"
#include "gpu/queue.h"
#include "src/platforms/opencl/opencl_backend.h"

namespace vantrell::testing {

// On first use: points the program cache at the build tree's test folder (so runs do not
// depend on $HOME and later processes reuse the built program), installs the OpenCL back
// end and makes the process's device registry. Every later call returns the same objects.
gpu_device_cache& devices();
// The installed back end.
opencl::OpenCLBackend& backend();
// A queue of the first GPU-kind device, taken from the registry once per process.
QueueHandle queue();
// The test program-cache folder.
std::string cache_folder();

}  // namespace vantrell::testing
