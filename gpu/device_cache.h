#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gpu/queue.h"

namespace vantrell {

// Device kinds, as flag bits of gpu_device_cache::get_device_list.
enum DeviceKind : std::uint32_t { kDeviceGPU = 2, kDeviceCPU = 4, kDeviceOther = 8 };

struct Device {
  std::int64_t id = -1;
  std::uint32_t kind = kDeviceGPU;
  std::string name;
  void* native = nullptr;  // the back end's device handle
};

using DeviceHandle = std::shared_ptr<const Device>;

// The device id, -1 for an empty handle.
std::int64_t device_id_of(const DeviceHandle& device);

// One context of a device with its command queues; the back end releases both when the
// pool is destroyed.
class QueuePool {
 public:
  virtual ~QueuePool() = default;
  std::vector<QueueHandle> queues;
};

// What a back end offers the device registry.
class DeviceProvider {
 public:
  virtual ~DeviceProvider() = default;
  virtual std::vector<DeviceHandle> devices() = 0;
  // A new context on the device with `count` command queues.
  virtual std::unique_ptr<QueuePool> make_pool(const Device& device, std::size_t count) = 0;
};

// The registry of GPU devices and their pooled command queues. Each device starts with one
// item (a context and 16 queues); a further item is added only when every queue of the
// device's existing items is in use. Safe to use from any thread.
class gpu_device_cache {
 public:
  static constexpr std::size_t kQueuesPerItem = 16;

  // Enumerates the devices of the installed back end.
  gpu_device_cache();
  explicit gpu_device_cache(DeviceProvider& provider);
  gpu_device_cache(const gpu_device_cache&) = delete;
  gpu_device_cache& operator=(const gpu_device_cache&) = delete;

  // The devices whose kind is in the flags mask, in registry order, each once.
  std::vector<DeviceHandle> get_device_list(std::uint32_t flags) const;
  // The first free queue of the device, marked in use; empty for an unknown id.
  QueueHandle get_command_queue(std::int64_t device_id);
  // Marks the queue free again; true when some item owned it.
  bool return_command_queue(QueueHandle queue);
  // How many items (contexts) the registry holds.
  std::size_t item_count() const;

 private:
  struct Item {
    DeviceHandle device;
    std::unique_ptr<QueuePool> pool;
    std::vector<bool> in_use;
    std::mutex mutex;
  };

  std::shared_ptr<Item> make_item(const DeviceHandle& device) const;

  DeviceProvider& provider_;
  mutable std::mutex items_mutex_;
  std::vector<std::shared_ptr<Item>> items_;
};

}  // namespace vantrell
