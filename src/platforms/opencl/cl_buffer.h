#pragma once

#include <CL/cl.h>

#include <memory>
#include <string>

#include "gpu/memory_holder.h"
#include "src/platforms/opencl/memory_pool.h"

namespace vantrell::opencl {

// The access of memory flags' low three bits: 4 read-only, 2 write-only, else read-write.
cl_mem_flags access_flags(std::uint32_t mem_flags);

// An OpenCL buffer on the queue's context. The flags choose its access (access_flags); the
// memory comes from `pool` and returns to it (when given).
class ClBuffer final : public MemoryHolder {
 public:
  ClBuffer(QueueHandle queue, const void* bytes, std::size_t length, std::uint32_t flags,
           std::shared_ptr<MemoryPool> pool = nullptr);
  // Shares an existing buffer of at least `length` bytes (retained while the holder lives).
  ClBuffer(QueueHandle queue, cl_mem existing, std::size_t length);
  ~ClBuffer() override;

  cl_mem mem() const { return buffer_; }

  void write(const void* host, std::size_t size, std::size_t offset) override;
  void read(void* host, std::size_t size, std::size_t offset) const override;

 private:
  cl_command_queue cl_queue() const { return static_cast<cl_command_queue>(queue_); }
  void check_range(std::size_t size, std::size_t offset) const;
  void release();

  std::shared_ptr<MemoryPool> pool_;
  std::string key_;  // in the pool
  cl_mem buffer_ = nullptr;
};

}  // namespace vantrell::opencl
