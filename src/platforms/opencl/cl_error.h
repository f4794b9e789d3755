#pragma once

#include <CL/cl.h>

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrell::opencl {

// A failed OpenCL call: the text names the call, the error and where it was made.
class Error : public std::runtime_error {
 public:
  Error(cl_int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  cl_int code() const noexcept { return code_; }

 private:
  cl_int code_;
};

// "CL_INVALID_VALUE" and the like; "CL_ERROR" for an unknown code.
const char* error_name(cl_int code);

// "<call> failed: <name> (<code>) at <file>:<line>".
std::string describe(cl_int code, std::string_view call, const std::source_location& where);

// Throws Error unless the code is CL_SUCCESS.
void check(cl_int code, std::string_view call,
           const std::source_location& where = std::source_location::current());

// Out of device or host memory or resources.
bool is_allocation_failure(cl_int code);

// "device memory: total N MiB, free M MiB" (free as "unknown" where not reported).
std::string memory_report(cl_device_id device);

// For a failed allocation on the device: texture::memory_exception naming the error and the
// device's total and free memory when the code is an allocation failure, else Error.
[[noreturn]] void throw_allocation_error(cl_int code, std::string_view call, cl_device_id device,
                                         const std::source_location& where);

}  // namespace vantrell::opencl
