#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gpu/queue.h"
#include "gpu/texture_desc.h"

namespace vantrell {

class CommandEncoder;
class DeviceProvider;
class MemoryHolder;
class TextureHolder;

// Binds every argument of a launch (0 and 1 included) and returns the launch size.
using EncoderCallback = std::function<LaunchSize(CommandEncoder&)>;

// What a GPU back end provides to the device-independent layer. One back end is installed
// per process; the OpenCL back end installs itself, tests may install a recording one.
class Backend {
 public:
  virtual ~Backend() = default;

  // A new texture; `initial` (or null) is copied from device memory when
  // `initial_on_device`, else from host memory. Allocation failures throw
  // texture::memory_exception, anything else a runtime error.
  virtual std::shared_ptr<TextureHolder> make_texture(QueueHandle queue, const TextureDesc& desc,
                                                      const void* initial,
                                                      bool initial_on_device) = 0;
  // A device buffer holding a copy of `length` bytes (or uninitialised when null).
  virtual std::shared_ptr<MemoryHolder> make_buffer(QueueHandle queue, const void* bytes,
                                                    std::size_t length, std::uint32_t flags) = 0;
  // A buffer over existing device memory (`device` is the back end's own buffer handle,
  // `length` bytes); the memory stays the caller's and outlives the holder.
  virtual std::shared_ptr<MemoryHolder> wrap_buffer(QueueHandle queue, void* device,
                                                    std::size_t length) = 0;
  // A buffer over host memory of `length` bytes that kernels read and write in place, for
  // devices that share the host's memory; null where copies are the better path (the
  // default). The memory must outlive every launch that uses the buffer.
  virtual std::shared_ptr<MemoryHolder> wrap_host(QueueHandle /*queue*/, void* /*host*/,
                                                  std::size_t /*length*/) {
    return nullptr;
  }
  // Whether the queue's device is the host's CPU, where kernels move memory on every core
  // and the runtime's copy commands on one thread; the default says no.
  virtual bool cpu_device(QueueHandle /*queue*/) { return false; }
  // Runs the named device function once; waits for completion when `wait` is set.
  virtual void launch(QueueHandle queue, const std::string& kernel_name,
                      const std::string& library_path, bool wait,
                      const EncoderCallback& encode) = 0;
  // The device's maximum texture size for a type (0 1D, 1 2D, 2 3D).
  virtual LaunchSize max_texture_size(QueueHandle queue, int type) = 0;
  // Blocks until every command queued so far has completed.
  virtual void finish(QueueHandle queue) = 0;
  // The context of a queue, as an opaque handle: textures made on one queue may be used on
  // every queue of its context. A texture keeps its context alive, so the handle of a
  // context is not reused while one of its textures lives. The default makes every queue
  // a context of its own.
  virtual ContextHandle context_of(QueueHandle queue) { return queue; }
  // A render action works on the queue from begin_render to the matching end_render (calls
  // may nest across threads). Memory a back end keeps for reuse may go back to the device
  // when the last render on a queue ends; the default keeps nothing.
  virtual void begin_render(QueueHandle /*queue*/) {}
  virtual void end_render(QueueHandle /*queue*/) {}
  // The devices and their queue pools, for gpu_device_cache.
  virtual DeviceProvider& device_provider() = 0;
};

// Installs the process's back end (replacing any earlier one).
void set_backend(std::shared_ptr<Backend> backend);
// The installed back end; throws std::runtime_error when none is installed.
Backend& backend();

}  // namespace vantrell
