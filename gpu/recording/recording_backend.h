#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "common/vector_types.h"
#include "gpu/backend.h"
#include "gpu/command_encoder.h"
#include "gpu/device_cache.h"
#include "gpu/memory_holder.h"
#include "gpu/texture_holder.h"

namespace vantrell::recording {

// A back end for tests: textures and buffers live in host memory, launches are recorded
// (kernel name, every argument with its index, type and value, launch size) and can be
// emulated on the host by a handler registered per kernel name. A recorded launch shares the
// ownership of the textures and buffers it bound, so a test can look at them after the kernel
// that made them is gone.

enum class ArgType { Texture, Buffer, Bytes, Float, Float2, Int, Bool, Matrix4 };

struct Argument {
  int index = -1;
  ArgType type = ArgType::Bytes;
  std::variant<std::shared_ptr<const TextureHolder>, std::shared_ptr<const MemoryHolder>,
               std::vector<std::uint8_t>, float, math::float2, std::int32_t, bool, std::array<float, 16>>
      value;

  // The bound texture or buffer; throws when the argument is another type.
  const TextureHolder* texture() const;
  const MemoryHolder* buffer() const;
};

struct Launch {
  QueueHandle queue = nullptr;
  std::string kernel_name;
  std::string library_path;
  bool wait = false;
  std::vector<Argument> arguments;  // in binding order
  LaunchSize size;

  // The argument bound at an index (the last binding wins); throws when none is.
  const Argument& at(int index) const;
};

class RecordingEncoder final : public CommandEncoder {
 public:
  explicit RecordingEncoder(std::vector<Argument>& out) : out_(out) {}
  void set_texture(const TextureHolder& texture, int index) override;
  void set_buffer(const MemoryHolder& buffer, int index) override;
  void set_bytes(const void* data, std::size_t size, int index) override;
  void set_float(float value, int index) override;
  void set_float2(const math::float2& value, int index) override;
  void set_int(std::int32_t value, int index) override;
  void set_bool(bool value, int index) override;
  void set_matrix4(const std::array<float, 16>& value, int index) override;

 private:
  std::vector<Argument>& out_;
};

// Host-memory texture in the stored pixel format.
class HostTexture final : public TextureHolder {
 public:
  HostTexture(QueueHandle queue, const TextureDesc& desc, const void* initial);
  void write(const void* host, std::size_t row_bytes) override;
  void read(void* host, std::size_t row_bytes) const override;
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::size_t packed_row_bytes() const;
  std::vector<std::uint8_t> bytes_;
};

// A buffer in host memory: its own bytes, or a view of memory that the caller owns (the
// recording back end's "device memory" is host memory).
class HostBuffer final : public MemoryHolder {
 public:
  HostBuffer(QueueHandle queue, const void* bytes, std::size_t length);
  HostBuffer(QueueHandle queue, void* external, std::size_t length, bool view);
  void write(const void* host, std::size_t size, std::size_t offset) override;
  void read(void* host, std::size_t size, std::size_t offset) const override;
  std::uint8_t* data() { return data_; }

 private:
  std::vector<std::uint8_t> owned_;
  std::uint8_t* data_ = nullptr;
};

// Devices with distinct fake queue handles; counts the pools it makes.
class FakeDeviceProvider final : public DeviceProvider {
 public:
  explicit FakeDeviceProvider(std::vector<Device> devices = {{0, kDeviceGPU, "fake", nullptr}});
  std::vector<DeviceHandle> devices() override;
  std::unique_ptr<QueuePool> make_pool(const Device& device, std::size_t count) override;
  std::size_t pools_made() const { return pools_made_; }

 private:
  std::vector<DeviceHandle> devices_;
  std::atomic<std::size_t> pools_made_{0};
};

class RecordingBackend final : public Backend {
 public:
  using Handler = std::function<void(const Launch&)>;

  std::shared_ptr<TextureHolder> make_texture(QueueHandle queue, const TextureDesc& desc,
                                              const void* initial,
                                              bool initial_on_device) override;
  std::shared_ptr<MemoryHolder> make_buffer(QueueHandle queue, const void* bytes,
                                            std::size_t length, std::uint32_t flags) override;
  std::shared_ptr<MemoryHolder> wrap_buffer(QueueHandle queue, void* device,
                                            std::size_t length) override;
  void launch(QueueHandle queue, const std::string& kernel_name, const std::string& library_path,
              bool wait, const EncoderCallback& encode) override;
  LaunchSize max_texture_size(QueueHandle queue, int type) override;
  void finish(QueueHandle) override {}
  bool cpu_device(QueueHandle) override { return cpu_device_; }
  // What cpu_device answers (false unless set).
  void set_cpu_device(bool cpu) { cpu_device_ = cpu; }
  // The context a test gave the queue with share_context, else the queue itself: every fake
  // queue is its own context unless told otherwise.
  ContextHandle context_of(QueueHandle queue) override;
  void share_context(QueueHandle queue, ContextHandle context);
  DeviceProvider& device_provider() override { return devices_; }

  // Runs `handler` for every launch of the kernel, after it is recorded.
  void on_launch(const std::string& kernel_name, Handler handler);
  // Runs `hook` with the description of every texture before it is made (none when empty); a
  // hook that throws fails the allocation with its exception.
  void on_make_texture(std::function<void(const TextureDesc&)> hook);
  std::vector<Launch> launches() const;
  std::size_t textures_made() const { return textures_made_; }
  void clear();
  // The maximum 2D texture size the back end reports (16384 x 16384 unless set).
  void set_max_texture_size_2d(std::uint64_t width, std::uint64_t height);

 private:
  mutable std::mutex mutex_;
  std::vector<Launch> launches_;
  std::map<std::string, Handler> handlers_;
  std::function<void(const TextureDesc&)> texture_hook_;
  std::map<QueueHandle, ContextHandle> contexts_;
  std::atomic<std::size_t> textures_made_{0};
  LaunchSize max_2d_{16384, 16384, 1};
  std::atomic<bool> cpu_device_{false};
  FakeDeviceProvider devices_;
};

}  // namespace vantrell::recording
