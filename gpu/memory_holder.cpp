/*
 * Forwards both buffer factories to the active back end, which decides the concrete subclass.
 */
#include "gpu/memory_holder.h"

#include "gpu/backend.h"

namespace vantrell {

std::shared_ptr<MemoryHolder> MemoryHolder::Make(QueueHandle queue, const void* bytes,
                                                 std::size_t length, std::uint32_t flags) {
  return backend().make_buffer(queue, bytes, length, flags);
}

// The caller keeps ownership of `device`, so that memory must outlive the holder's use.
std::shared_ptr<MemoryHolder> MemoryHolder::Wrap(QueueHandle queue, void* device,
                                                 std::size_t length) {
  return backend().wrap_buffer(queue, device, length);
}

}  // namespace vantrell
