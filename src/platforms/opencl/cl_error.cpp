/*
 * Turns OpenCL status codes into exceptions whose text says which call failed, with what code and
 * where. check() is the plain path: any code but success becomes an Error.
 * throw_allocation_error() serves calls that may run out of memory: it starts from the same
 * describe() text, but on a shortage adds memory_report() and throws another type, so callers can
 * catch a shortage apart from other failures. The functions share no state.
 */
#include "src/platforms/opencl/cl_error.h"

#include <CL/cl_ext.h>

#include <cstdio>

#include "gpu/memory_exception.h"

namespace vantrell::opencl {

const char* error_name(cl_int code) {
  switch (code) {
// The # operator takes the argument before macro expansion, so the text is the identifier while
// the case label becomes its number: CL_SUCCESS yields case 0 returning "CL_SUCCESS".
#define VNTR_CL_CASE(name) \
  case name: return #name;
    VNTR_CL_CASE(CL_SUCCESS)
    VNTR_CL_CASE(CL_DEVICE_NOT_FOUND)
    VNTR_CL_CASE(CL_DEVICE_NOT_AVAILABLE)
    VNTR_CL_CASE(CL_COMPILER_NOT_AVAILABLE)
    VNTR_CL_CASE(CL_MEM_OBJECT_ALLOCATION_FAILURE)
    VNTR_CL_CASE(CL_OUT_OF_RESOURCES)
    VNTR_CL_CASE(CL_OUT_OF_HOST_MEMORY)
    VNTR_CL_CASE(CL_PROFILING_INFO_NOT_AVAILABLE)
    VNTR_CL_CASE(CL_MEM_COPY_OVERLAP)
    VNTR_CL_CASE(CL_IMAGE_FORMAT_MISMATCH)
    VNTR_CL_CASE(CL_IMAGE_FORMAT_NOT_SUPPORTED)
    VNTR_CL_CASE(CL_BUILD_PROGRAM_FAILURE)
    VNTR_CL_CASE(CL_MAP_FAILURE)
    VNTR_CL_CASE(CL_MISALIGNED_SUB_BUFFER_OFFSET)
    VNTR_CL_CASE(CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST)
    VNTR_CL_CASE(CL_COMPILE_PROGRAM_FAILURE)
    VNTR_CL_CASE(CL_LINKER_NOT_AVAILABLE)
    VNTR_CL_CASE(CL_LINK_PROGRAM_FAILURE)
    VNTR_CL_CASE(CL_DEVICE_PARTITION_FAILED)
    VNTR_CL_CASE(CL_KERNEL_ARG_INFO_NOT_AVAILABLE)
    VNTR_CL_CASE(CL_INVALID_VALUE)
    VNTR_CL_CASE(CL_INVALID_DEVICE_TYPE)
    VNTR_CL_CASE(CL_INVALID_PLATFORM)
    VNTR_CL_CASE(CL_INVALID_DEVICE)
    VNTR_CL_CASE(CL_INVALID_CONTEXT)
    VNTR_CL_CASE(CL_INVALID_QUEUE_PROPERTIES)
    VNTR_CL_CASE(CL_INVALID_COMMAND_QUEUE)
    VNTR_CL_CASE(CL_INVALID_HOST_PTR)
    VNTR_CL_CASE(CL_INVALID_MEM_OBJECT)
    VNTR_CL_CASE(CL_INVALID_IMAGE_FORMAT_DESCRIPTOR)
    VNTR_CL_CASE(CL_INVALID_IMAGE_SIZE)
    VNTR_CL_CASE(CL_INVALID_SAMPLER)
    VNTR_CL_CASE(CL_INVALID_BINARY)
    VNTR_CL_CASE(CL_INVALID_BUILD_OPTIONS)
    VNTR_CL_CASE(CL_INVALID_PROGRAM)
    VNTR_CL_CASE(CL_INVALID_PROGRAM_EXECUTABLE)
    VNTR_CL_CASE(CL_INVALID_KERNEL_NAME)
    VNTR_CL_CASE(CL_INVALID_KERNEL_DEFINITION)
    VNTR_CL_CASE(CL_INVALID_KERNEL)
    VNTR_CL_CASE(CL_INVALID_ARG_INDEX)
    VNTR_CL_CASE(CL_INVALID_ARG_VALUE)
    VNTR_CL_CASE(CL_INVALID_ARG_SIZE)
    VNTR_CL_CASE(CL_INVALID_KERNEL_ARGS)
    VNTR_CL_CASE(CL_INVALID_WORK_DIMENSION)
    VNTR_CL_CASE(CL_INVALID_WORK_GROUP_SIZE)
    VNTR_CL_CASE(CL_INVALID_WORK_ITEM_SIZE)
    VNTR_CL_CASE(CL_INVALID_GLOBAL_OFFSET)
    VNTR_CL_CASE(CL_INVALID_EVENT_WAIT_LIST)
    VNTR_CL_CASE(CL_INVALID_EVENT)
    VNTR_CL_CASE(CL_INVALID_OPERATION)
    VNTR_CL_CASE(CL_INVALID_GL_OBJECT)
    VNTR_CL_CASE(CL_INVALID_BUFFER_SIZE)
    VNTR_CL_CASE(CL_INVALID_MIP_LEVEL)
    VNTR_CL_CASE(CL_INVALID_GLOBAL_WORK_SIZE)
    VNTR_CL_CASE(CL_INVALID_PROPERTY)
    VNTR_CL_CASE(CL_INVALID_IMAGE_DESCRIPTOR)
    VNTR_CL_CASE(CL_INVALID_COMPILER_OPTIONS)
    VNTR_CL_CASE(CL_INVALID_LINKER_OPTIONS)
    VNTR_CL_CASE(CL_INVALID_DEVICE_PARTITION_COUNT)
#undef VNTR_CL_CASE
    default: return "CL_ERROR";
  }
}

std::string describe(cl_int code, std::string_view call, const std::source_location& where) {
  return std::string(call) + " failed: " + error_name(code) + " (" + std::to_string(code) +
         ") at " + where.file_name() + ":" + std::to_string(where.line());
}

// The default `where` is evaluated at the call site, so a helper wrapping this must take and pass
// on a location of its own, or its own line is reported.
void check(cl_int code, std::string_view call, const std::source_location& where) {
  if (code != CL_SUCCESS) throw Error(code, describe(code, call, where));
}

// MemoryPool::acquire() retries on these codes and throw_allocation_error() picks its exception
// type by them, so a code added here changes both.
bool is_allocation_failure(cl_int code) {
  return code == CL_MEM_OBJECT_ALLOCATION_FAILURE || code == CL_OUT_OF_RESOURCES ||
         code == CL_OUT_OF_HOST_MEMORY;
}

namespace {

// Rounds to whole MiB: 1610612736 bytes gives "1536 MiB". The largest 64-bit count needs 14
// digits, well within the array.
std::string mebibytes(unsigned long long bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace

// A failed query becomes the word "unknown" instead of an exception, so the report cannot replace
// the allocation error it is added to.
std::string memory_report(cl_device_id device) {
  cl_ulong total = 0;
  std::string report = "device memory: total ";
  if (clGetDeviceInfo(device, CL_DEVICE_GLOBAL_MEM_SIZE, sizeof total, &total, nullptr) ==
      CL_SUCCESS) {
    report += mebibytes(total);
  } else {
    report += "unknown";
  }
  // The AMD query answers in KiB, total free memory first, and fails on devices without the
  // extension. 2097152 KiB gives "2048 MiB".
  size_t free_kib[2] = {0, 0};
  if (clGetDeviceInfo(device, CL_DEVICE_GLOBAL_FREE_MEMORY_AMD, sizeof free_kib, free_kib,
                      nullptr) == CL_SUCCESS) {
    report += ", free " + mebibytes(static_cast<unsigned long long>(free_kib[0]) * 1024ull);
  } else {
    report += ", free unknown";
  }
  return report;
}

// Throws even for CL_SUCCESS, so call it only once a failure has been seen.
void throw_allocation_error(cl_int code, std::string_view call, cl_device_id device,
                            const std::source_location& where) {
  const std::string what = describe(code, call, where);
  if (is_allocation_failure(code)) {
    throw texture::memory_exception(what + "; " + memory_report(device));
  }
  throw Error(code, what);
}

}  // namespace vantrell::opencl
