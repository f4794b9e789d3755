/*
 * Holds an OpenCL buffer that is either acquired through a memory pool or shared with a caller by
 * retaining it, and copies host bytes in and out. Both copies check the range first and then block
 * until the transfer is done, so the host memory can be reused on return.
 */
#include "src/platforms/opencl/cl_buffer.h"

#include <source_location>
#include <stdexcept>
#include <string>

#include "gpu/texture_desc.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/cl_error.h"

namespace vantrell::opencl {

cl_mem_flags access_flags(std::uint32_t mem_flags) {
  switch (mem_flags & 7u) {
    case kMemReadOnly: return CL_MEM_READ_ONLY;
    case kMemWriteOnly: return CL_MEM_WRITE_ONLY;
    default: return CL_MEM_READ_WRITE;
  }
}

ClBuffer::ClBuffer(QueueHandle queue, const void* bytes, std::size_t length, std::uint32_t flags,
                   std::shared_ptr<MemoryPool> pool)
    : MemoryHolder(queue, length), pool_(std::move(pool)) {
  if (length == 0) throw std::runtime_error("Invalid buffer size 0");
  const cl_mem_flags cl_flags = access_flags(flags);
  // The key joins access and length, so buffers under one key agree in both: 4096 read-write bytes
  // give "b1:4096".
  key_ = "b" + std::to_string(cl_flags) + ":" + std::to_string(length);
  const MemoryPool::Create create = [&](cl_int& code) {
    return clCreateBuffer(context_of(cl_queue()), cl_flags, length, nullptr, &code);
  };
  cl_int code = CL_SUCCESS;
  buffer_ = acquire_from(pool_.get(), key_, length, create, code);
  if (code != CL_SUCCESS) {
    throw_allocation_error(code, "clCreateBuffer", device_of(cl_queue()),
                           std::source_location::current());
  }
  // With no bytes given nothing is written, and the content is undefined until the first write.
  if (!bytes) return;
  try {
    write(bytes, length, 0);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the buffer is given back here.
    release();
    throw;
  }
}

ClBuffer::ClBuffer(QueueHandle queue, cl_mem existing, std::size_t length)
    : MemoryHolder(queue, length) {
  if (!existing) throw std::runtime_error("No OpenCL buffer to wrap");
  std::size_t size = 0;
  check(clGetMemObjectInfo(existing, CL_MEM_SIZE, sizeof size, &size, nullptr),
        "clGetMemObjectInfo");
  if (size < length) {
    throw std::runtime_error("The OpenCL buffer holds " + std::to_string(size) + " bytes, not " +
                             std::to_string(length));
  }
  // Retaining comes after the checks that can throw, so a rejected buffer keeps its reference
  // count.
  check(clRetainMemObject(existing), "clRetainMemObject");
  buffer_ = existing;
}

void ClBuffer::release() { release_to(pool_.get(), key_, length_, buffer_); }

ClBuffer::~ClBuffer() { release(); }

void ClBuffer::check_range(std::size_t size, std::size_t offset) const {
  // Comparing with the room left avoids an overflow in offset + size, and testing offset first
  // keeps the subtraction from wrapping. With 100 bytes, offset 60 and size 50 fail because only
  // 40 are left.
  if (offset > length_ || size > length_ - offset) {
    throw std::out_of_range("Buffer range " + std::to_string(offset) + "+" + std::to_string(size) +
                            " exceeds its " + std::to_string(length_) + " bytes");
  }
}

void ClBuffer::write(const void* host, std::size_t size, std::size_t offset) {
  check_range(size, offset);
  check(clEnqueueWriteBuffer(cl_queue(), buffer_, CL_TRUE, offset, size, host, 0, nullptr, nullptr),
        "clEnqueueWriteBuffer");
}

void ClBuffer::read(void* host, std::size_t size, std::size_t offset) const {
  check_range(size, offset);
  check(clEnqueueReadBuffer(cl_queue(), buffer_, CL_TRUE, offset, size, host, 0, nullptr, nullptr),
        "clEnqueueReadBuffer");
}

}  // namespace vantrell::opencl
