#pragma once

#include <CL/cl.h>

#include <memory>
#include <string>
#include <vector>

#include "gpu/device_cache.h"

namespace vantrell::opencl {

// The context and device of a command queue (a host's queue as well as one of ours).
cl_context context_of(cl_command_queue queue);
cl_device_id device_of(cl_command_queue queue);

// A text property of a device (CL_DEVICE_NAME, CL_DRIVER_VERSION, ...).
std::string device_text(cl_device_id device, cl_device_info what);
std::string platform_text(cl_platform_id platform, cl_platform_info what);

// Throws opencl::Error for a failed clGetDeviceInfo.
void check_device_info(cl_int code);

template <typename T>
T device_value(cl_device_id device, cl_device_info what) {
  T value{};
  check_device_info(clGetDeviceInfo(device, what, sizeof value, &value, nullptr));
  return value;
}

// A context on one device with its in-order command queues.
class QueuePool final : public vantrell::QueuePool {
 public:
  QueuePool(cl_device_id device, std::size_t count);
  ~QueuePool() override;
  QueuePool(const QueuePool&) = delete;
  QueuePool& operator=(const QueuePool&) = delete;

  cl_context context() const { return context_; }

 private:
  void release();
  cl_context context_ = nullptr;
};

// Every device of every platform, numbered in discovery order. GPU devices keep the GPU
// kind; a platform with no GPU device lists its CPU devices under the GPU kind, so that a
// CPU implementation is found where a GPU is asked for.
class DeviceProvider final : public vantrell::DeviceProvider {
 public:
  DeviceProvider();
  std::vector<DeviceHandle> devices() override { return devices_; }
  std::unique_ptr<vantrell::QueuePool> make_pool(const Device& device, std::size_t count) override;

 private:
  std::vector<DeviceHandle> devices_;
};

}  // namespace vantrell::opencl
