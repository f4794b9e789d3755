#pragma once

#include <CL/cl.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace vantrell::opencl {

struct ProgramRelease {
  void operator()(cl_program program) const noexcept { clReleaseProgram(program); }
};
using ProgramPtr = std::unique_ptr<std::remove_pointer_t<cl_program>, ProgramRelease>;

struct KernelRelease {
  void operator()(cl_kernel kernel) const noexcept { clReleaseKernel(kernel); }
};
using KernelPtr = std::unique_ptr<std::remove_pointer_t<cl_kernel>, KernelRelease>;

// A new kernel object of the program (one per launch: kernel objects hold their arguments
// and are not shared between threads).
KernelPtr make_kernel(cl_program program, const std::string& name);

// How a build used the on-disk cache.
enum class CacheUse {
  Hit,        // built from the cached binary
  Stored,     // built from source, binary stored
  NotStored,  // built from source, the binary could not be stored
  Off,        // built from source, the folder is not set or not safe
};
const char* cache_use_name(CacheUse use);

struct BuiltProgram {
  ProgramPtr program;
  CacheUse cache = CacheUse::Off;
  std::string cache_note;  // why the cache was off
};

// Options every program is built with.
inline constexpr char kBuildOptions[] = "-cl-std=CL1.2";

// The cache key: device, vendor, device and driver versions, platform version, and the
// FNV-1a hash of the source and options.
std::string program_key(cl_device_id device, const std::string& source, const std::string& options);

// Builds the source for the device, from the binary in the cache folder when it holds one
// for the key, else from source (storing the binary). A failed build throws opencl::Error
// with the build log.
BuiltProgram build_program(cl_context context, cl_device_id device, const std::string& source,
                           const std::string& options, const std::string& cache_folder);

// The names of the kernels in a built program.
std::vector<std::string> kernel_names(cl_program program);

}  // namespace vantrell::opencl
