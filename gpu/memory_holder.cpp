#include "gpu/memory_holder.h"

#include "gpu/backend.h"

namespace vantrell {

std::shared_ptr<MemoryHolder> MemoryHolder::Make(QueueHandle queue, const void* bytes,
                                                 std::size_t length, std::uint32_t flags) {
  return backend().make_buffer(queue, bytes, length, flags);
}

}  // namespace vantrell
