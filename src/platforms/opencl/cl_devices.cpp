/*
 * Finds the OpenCL devices of the installed platforms and makes a context with command queues on a
 * chosen one. The provider lists the devices once, at construction, and keeps the native id in
 * each Device, from which make_pool later builds a pool. A missing platform or device type gives
 * an empty list, while a failed property query throws.
 */
#include "src/platforms/opencl/cl_devices.h"

#include "src/platforms/opencl/cl_error.h"

namespace vantrell::opencl {

// The query does not retain the context, so the caller must not release it and may rely on it only
// while the queue lives.
cl_context context_of(cl_command_queue queue) {
  cl_context context = nullptr;
  check(clGetCommandQueueInfo(queue, CL_QUEUE_CONTEXT, sizeof context, &context, nullptr),
        "clGetCommandQueueInfo(CL_QUEUE_CONTEXT)");
  return context;
}

cl_device_id device_of(cl_command_queue queue) {
  cl_device_id device = nullptr;
  check(clGetCommandQueueInfo(queue, CL_QUEUE_DEVICE, sizeof device, &device, nullptr),
        "clGetCommandQueueInfo(CL_QUEUE_DEVICE)");
  return device;
}

void check_device_info(cl_int code) { check(code, "clGetDeviceInfo"); }

namespace {

// Asks twice, first for the size and then for the text. The size counts the terminating zero, so a
// three-letter name arrives as 4 characters and is trimmed to 3.
template <typename Query>
std::string query_text(Query query, const char* call) {
  std::size_t size = 0;
  check(query(0, nullptr, &size), call);
  std::string text(size, '\0');
  check(query(size, text.data(), nullptr), call);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::vector<cl_device_id> platform_devices(cl_platform_id platform, cl_device_type type) {
  cl_uint count = 0;
  const cl_int code = clGetDeviceIDs(platform, type, 0, nullptr, &count);
  // CL_DEVICE_NOT_FOUND is how a platform says it has no device of this type, so it is handled
  // before check can throw.
  if (code == CL_DEVICE_NOT_FOUND || count == 0) return {};
  check(code, "clGetDeviceIDs");
  std::vector<cl_device_id> devices(count);
  check(clGetDeviceIDs(platform, type, count, devices.data(), nullptr), "clGetDeviceIDs");
  return devices;
}

std::vector<cl_platform_id> platforms() {
  cl_uint count = 0;
  // No installed implementation (CL_PLATFORM_NOT_FOUND_KHR) is an empty list.
  if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS || count == 0) return {};
  std::vector<cl_platform_id> ids(count);
  check(clGetPlatformIDs(count, ids.data(), nullptr), "clGetPlatformIDs");
  return ids;
}

}  // namespace

std::string device_text(cl_device_id device, cl_device_info what) {
  return query_text(
      [&](std::size_t size, char* out, std::size_t* needed) {
        return clGetDeviceInfo(device, what, size, out, needed);
      },
      "clGetDeviceInfo");
}

std::string platform_text(cl_platform_id platform, cl_platform_info what) {
  return query_text(
      [&](std::size_t size, char* out, std::size_t* needed) {
        return clGetPlatformInfo(platform, what, size, out, needed);
      },
      "clGetPlatformInfo");
}

QueuePool::QueuePool(cl_device_id device, std::size_t count) {
  cl_platform_id platform = device_value<cl_platform_id>(device, CL_DEVICE_PLATFORM);
  // The properties are pairs of name and value, closed by a 0.
  const cl_context_properties properties[] = {CL_CONTEXT_PLATFORM,
                                              reinterpret_cast<cl_context_properties>(platform), 0};
  cl_int code = CL_SUCCESS;
  context_ = clCreateContext(properties, 1, &device, nullptr, nullptr, &code);
  check(code, "clCreateContext");
  for (std::size_t i = 0; i < count; ++i) {
    cl_command_queue queue = clCreateCommandQueue(context_, device, 0, &code);
    if (code != CL_SUCCESS) {
      // The destructor does not run when a constructor throws, so the context and the queues made
      // so far are released first; code still holds the failure for check.
      release();
      check(code, "clCreateCommandQueue");
    }
    queues.push_back(queue);
  }
}

QueuePool::~QueuePool() { release(); }

// Leaves the list empty and the context null, so a second call does nothing.
void QueuePool::release() {
  for (QueueHandle queue : queues) clReleaseCommandQueue(static_cast<cl_command_queue>(queue));
  queues.clear();
  if (context_) clReleaseContext(context_);
  context_ = nullptr;
}

// Ids run on across platforms. If the first platform lists a GPU and a CPU and the second only a
// CPU, the ids are 0, 1 and 2 and the kinds GPU, CPU and GPU.
DeviceProvider::DeviceProvider() {
  std::int64_t id = 0;
  for (cl_platform_id platform : platforms()) {
    const bool has_gpu = !platform_devices(platform, CL_DEVICE_TYPE_GPU).empty();
    for (cl_device_id device : platform_devices(platform, CL_DEVICE_TYPE_ALL)) {
      const auto type = device_value<cl_device_type>(device, CL_DEVICE_TYPE);
      std::uint32_t kind = kDeviceOther;
      // The type is a set of bits, so it is masked rather than compared, and the GPU bit wins when
      // both are set.
      if (type & CL_DEVICE_TYPE_GPU) {
        kind = kDeviceGPU;
      } else if (type & CL_DEVICE_TYPE_CPU) {
        kind = has_gpu ? kDeviceCPU : kDeviceGPU;
      }
      devices_.push_back(std::make_shared<const Device>(
          Device{id++, kind, device_text(device, CL_DEVICE_NAME), device}));
    }
  }
}

std::unique_ptr<vantrell::QueuePool> DeviceProvider::make_pool(const Device& device,
                                                               std::size_t count) {
  return std::make_unique<QueuePool>(static_cast<cl_device_id>(device.native), count);
}

}  // namespace vantrell::opencl
