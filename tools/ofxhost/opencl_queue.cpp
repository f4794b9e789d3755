#define CL_TARGET_OPENCL_VERSION 120
#include "tools/ofxhost/opencl_queue.h"

#include <CL/cl.h>

namespace vantrell::ofxhost {
namespace {

size_t buffer_size(cl_mem buffer) {
  size_t size = 0;
  return clGetMemObjectInfo(buffer, CL_MEM_SIZE, sizeof size, &size, nullptr) == CL_SUCCESS ? size : 0;
}

}  // namespace

nonstd::expected<std::unique_ptr<OpenClQueue>, std::string> OpenClQueue::create() {
  cl_platform_id platform = nullptr;
  cl_uint count = 0;
  if (clGetPlatformIDs(1, &platform, &count) != CL_SUCCESS || count == 0) {
    return nonstd::make_unexpected(std::string("no OpenCL platform"));
  }
  cl_device_id device = nullptr;
  if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, &count) != CL_SUCCESS || count == 0) {
    return nonstd::make_unexpected(std::string("no OpenCL device"));
  }
  cl_int error = CL_SUCCESS;
  std::unique_ptr<OpenClQueue> made(new OpenClQueue);
  cl_context context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &error);
  if (error != CL_SUCCESS) return nonstd::make_unexpected("clCreateContext failed: " + std::to_string(error));
  made->context_ = context;
  made->queue_ = clCreateCommandQueue(context, device, 0, &error);
  if (error != CL_SUCCESS) return nonstd::make_unexpected("clCreateCommandQueue failed: " + std::to_string(error));
  return made;
}

OpenClQueue::~OpenClQueue() {
  if (queue_ != nullptr) clReleaseCommandQueue(static_cast<cl_command_queue>(queue_));
  if (context_ != nullptr) clReleaseContext(static_cast<cl_context>(context_));
}

void* OpenClQueue::upload(const HostImage& image, void* kept) {
  const size_t bytes = image.pixels.empty() ? 1 : image.pixels.size();
  auto buffer = static_cast<cl_mem>(kept);
  if (buffer != nullptr && buffer_size(buffer) != bytes) {
    clReleaseMemObject(buffer);
    buffer = nullptr;
  }
  if (buffer == nullptr) {
    cl_int error = CL_SUCCESS;
    buffer = clCreateBuffer(static_cast<cl_context>(context_), CL_MEM_READ_WRITE, bytes, nullptr, &error);
    if (error != CL_SUCCESS) return nullptr;
  }
  if (!image.pixels.empty() &&
      clEnqueueWriteBuffer(static_cast<cl_command_queue>(queue_), buffer, CL_TRUE, 0, image.pixels.size(),
                           image.pixels.data(), 0, nullptr, nullptr) != CL_SUCCESS) {
    clReleaseMemObject(buffer);
    return nullptr;
  }
  return buffer;
}

bool OpenClQueue::download(void* buffer, HostImage& image) {
  auto* queue = static_cast<cl_command_queue>(queue_);
  if (clFinish(queue) != CL_SUCCESS) return false;
  return image.pixels.empty() ||
         clEnqueueReadBuffer(queue, static_cast<cl_mem>(buffer), CL_TRUE, 0, image.pixels.size(),
                             image.pixels.data(), 0, nullptr, nullptr) == CL_SUCCESS;
}

void OpenClQueue::release(void* buffer) {
  if (buffer != nullptr) clReleaseMemObject(static_cast<cl_mem>(buffer));
}

}  // namespace vantrell::ofxhost
