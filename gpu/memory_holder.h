#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gpu/queue.h"

namespace vantrell {

// A device buffer, owned through shared pointers; each back end subclasses it.
class MemoryHolder : public std::enable_shared_from_this<MemoryHolder> {
 public:
  MemoryHolder(QueueHandle queue, std::size_t length) : queue_(queue), length_(length) {}
  virtual ~MemoryHolder() = default;
  MemoryHolder(const MemoryHolder&) = delete;
  MemoryHolder& operator=(const MemoryHolder&) = delete;

  // A device buffer holding a copy of `length` bytes (uninitialised when `bytes` is null).
  static std::shared_ptr<MemoryHolder> Make(QueueHandle queue, const void* bytes,
                                            std::size_t length, std::uint32_t flags = 0);
  // A buffer over existing device memory of `length` bytes, owned by the caller.
  static std::shared_ptr<MemoryHolder> Wrap(QueueHandle queue, void* device, std::size_t length);

  QueueHandle get_command_queue() const { return queue_; }
  std::size_t get_length() const { return length_; }

  // Copies from and to host memory; both complete before they return.
  virtual void write(const void* host, std::size_t size, std::size_t offset = 0) = 0;
  virtual void read(void* host, std::size_t size, std::size_t offset = 0) const = 0;

 protected:
  QueueHandle queue_;
  std::size_t length_;
};

using Buffer = std::shared_ptr<MemoryHolder>;

}  // namespace vantrell
