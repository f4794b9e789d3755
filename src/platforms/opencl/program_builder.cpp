/*
 * Turns OpenCL source into a built program and hands out kernels from it. build_program derives a
 * key from the device, the source and the options, then tries the binary cached under that key.
 * When there is none, or the runtime refuses it, the source is compiled and the new binary stored
 * for the next process. Failures on the binary path are swallowed, because the source path can
 * still succeed, while failures on the source path throw. The cl_program and cl_kernel objects are
 * held in owning pointers that release them.
 */
#include "src/platforms/opencl/program_builder.h"

#include <cstdio>
#include <source_location>

#include "common/hash.h"
#include "common/log.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/cl_error.h"
#include "src/platforms/opencl/program_cache.h"

namespace vantrell::opencl {
namespace {

// Runs while a build failure is being reported, so a failed query gives an empty log instead of a
// second error that would hide the first.
std::string build_log(cl_program program, cl_device_id device) {
  std::size_t size = 0;
  if (clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size) !=
      CL_SUCCESS) {
    return {};
  }
  std::string text(size, '\0');
  clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, size, text.data(), nullptr);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// The default argument is evaluated at the call, so the error names the line that called build()
// and not a line in here.
void build(cl_program program, cl_device_id device, const std::string& options,
           const std::source_location& where = std::source_location::current()) {
  const cl_int code = clBuildProgram(program, 1, &device, options.c_str(), nullptr, nullptr);
  if (code != CL_SUCCESS) {
    throw Error(code, describe(code, "clBuildProgram", where) + "\n" + build_log(program, device));
  }
}

// The built program from a cached binary, or empty when the binary is not accepted.
ProgramPtr from_binary(cl_context context, cl_device_id device,
                       const std::vector<unsigned char>& binary, const std::string& options) {
  const std::size_t size = binary.size();
  const unsigned char* data = binary.data();
  cl_int status = CL_SUCCESS;
  cl_int code = CL_SUCCESS;
  ProgramPtr program(clCreateProgramWithBinary(context, 1, &device, &size, &data, &status, &code));
  // Two results have to be looked at: status tells whether this device's binary was accepted, code
  // whether the program object was made. Null sends build_program on to the source.
  if (code != CL_SUCCESS || status != CL_SUCCESS) return nullptr;
  // A program made from a binary still has to be built before kernels can be created from it.
  if (clBuildProgram(program.get(), 1, &device, options.c_str(), nullptr, nullptr) != CL_SUCCESS) {
    return nullptr;
  }
  return program;
}

// Offers room for one size and one pointer, so the program must belong to a single device.
// CL_PROGRAM_BINARIES fills an array of pointers, which is why the address of data is passed and
// not data itself.
std::vector<unsigned char> binary_of(cl_program program) {
  std::size_t size = 0;
  check(clGetProgramInfo(program, CL_PROGRAM_BINARY_SIZES, sizeof size, &size, nullptr),
        "clGetProgramInfo(CL_PROGRAM_BINARY_SIZES)");
  std::vector<unsigned char> binary(size);
  unsigned char* data = binary.data();
  check(clGetProgramInfo(program, CL_PROGRAM_BINARIES, sizeof data, &data, nullptr),
        "clGetProgramInfo(CL_PROGRAM_BINARIES)");
  return binary;
}

}  // namespace

const char* cache_use_name(CacheUse use) {
  switch (use) {
    case CacheUse::Hit: return "hit";
    case CacheUse::Stored: return "miss, stored";
    case CacheUse::NotStored: return "miss, not stored";
    case CacheUse::Off: return "off";
  }
  return "off";
}

std::string program_key(cl_device_id device, const std::string& source,
                        const std::string& options) {
  // Driver and platform versions are part of the key, so an updated driver misses the old entry
  // instead of being given a binary from its predecessor. The source enters as 16 hex digits,
  // which keeps the key short however long the program is.
  const auto platform = device_value<cl_platform_id>(device, CL_DEVICE_PLATFORM);
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(fnv1a64(source + '\n' + options)));
  return "device=" + device_text(device, CL_DEVICE_NAME) +
         "\nvendor=" + device_text(device, CL_DEVICE_VENDOR) +
         "\nversion=" + device_text(device, CL_DEVICE_VERSION) +
         "\ndriver=" + device_text(device, CL_DRIVER_VERSION) +
         "\nplatform=" + platform_text(platform, CL_PLATFORM_VERSION) + "\nsource=" + hash + "\n";
}

BuiltProgram build_program(cl_context context, cl_device_id device, const std::string& source,
                           const std::string& options, const std::string& cache_folder) {
  const ProgramCache cache(cache_folder);
  const std::string key = program_key(device, source, options);
  // Taken before the load and held until the return, so a process that had to wait looks in the
  // folder after the other one has stored its binary.
  const ProgramCache::Lock lock(cache);
  BuiltProgram built;
  if (!cache.usable()) {
    built.cache_note = cache.refusal();
    log(1, "OpenCL program cache off: %s", built.cache_note.c_str());
  } else if (auto binary = cache.load(key)) {
    // A refused binary leaves built.program null and control falls through to the source; the
    // store further down then replaces the refused file, since the key is the same.
    if ((built.program = from_binary(context, device, *binary, options))) {
      built.cache = CacheUse::Hit;
      return built;
    }
  }
  const char* text = source.c_str();
  const std::size_t length = source.size();
  cl_int code = CL_SUCCESS;
  built.program.reset(clCreateProgramWithSource(context, 1, &text, &length, &code));
  check(code, "clCreateProgramWithSource");
  build(built.program.get(), device, options);
  // With an unusable folder this is skipped and built.cache keeps its initial Off. A failed store
  // is merely recorded: the program is built and is returned either way.
  if (cache.usable()) {
    built.cache =
        cache.store(key, binary_of(built.program.get())) ? CacheUse::Stored : CacheUse::NotStored;
  }
  return built;
}

KernelPtr make_kernel(cl_program program, const std::string& name) {
  cl_int code = CL_SUCCESS;
  KernelPtr kernel(clCreateKernel(program, name.c_str(), &code));
  check(code, "clCreateKernel(" + name + ")");
  return kernel;
}

std::vector<std::string> kernel_names(cl_program program) {
  std::size_t size = 0;
  check(clGetProgramInfo(program, CL_PROGRAM_KERNEL_NAMES, 0, nullptr, &size),
        "clGetProgramInfo(CL_PROGRAM_KERNEL_NAMES)");
  std::string text(size, '\0');
  check(clGetProgramInfo(program, CL_PROGRAM_KERNEL_NAMES, size, text.data(), nullptr),
        "clGetProgramInfo(CL_PROGRAM_KERNEL_NAMES)");
  std::vector<std::string> names;
  std::string name;
  // The runtime gives one string with semicolons between the names. For example "blur;copy" and
  // its closing zero yield blur at the semicolon and copy at the zero; empty pieces are dropped.
  for (char c : text) {
    if (c == ';' || c == '\0') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

}  // namespace vantrell::opencl
