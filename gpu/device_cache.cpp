/*
 * Hands out command queues by device id and takes them back by handle. Each item pairs one pool
 * with in-use flags at matching indices, and a request scans the device's items before adding
 * another. The list mutex guards the item list and each item's mutex guards its flags; where both
 * are held, the list mutex is taken first. Items stay in the list once added.
 */
#include "gpu/device_cache.h"

#include <algorithm>

#include "gpu/backend.h"

namespace vantrell {

std::int64_t device_id_of(const DeviceHandle& device) { return device ? device->id : -1; }

gpu_device_cache::gpu_device_cache() : gpu_device_cache(backend().device_provider()) {}

gpu_device_cache::gpu_device_cache(DeviceProvider& provider) : provider_(provider) {
  for (const auto& device : provider_.devices()) items_.push_back(make_item(device));
}

std::shared_ptr<gpu_device_cache::Item> gpu_device_cache::make_item(
    const DeviceHandle& device) const {
  auto item = std::make_shared<Item>();
  item->device = device;
  item->pool = provider_.make_pool(*device, kQueuesPerItem);
  item->in_use.assign(item->pool->queues.size(), false);
  return item;
}

std::vector<DeviceHandle> gpu_device_cache::get_device_list(std::uint32_t flags) const {
  std::lock_guard lock(items_mutex_);
  std::vector<DeviceHandle> list;
  for (const auto& item : items_) {
    // Any shared bit is enough: flags of 6 accept both kind 2 and kind 4.
    if (!(item->device->kind & flags)) continue;
    // A device has one entry per item, so its id repeats once a second pool has been added.
    const bool listed = std::any_of(list.begin(), list.end(), [&](const DeviceHandle& d) {
      return d->id == item->device->id;
    });
    if (!listed) list.push_back(item->device);
  }
  return list;
}

QueueHandle gpu_device_cache::get_command_queue(std::int64_t device_id) {
  // The list lock is held for the whole search so that two threads that both find every
  // queue busy do not both add an item.
  std::lock_guard lock(items_mutex_);
  DeviceHandle device;
  for (const auto& item : items_) {
    if (item->device->id != device_id) continue;
    // Remembered even when this item is full, so that after the loop an empty handle means an
    // unknown id and a set one means every queue is busy.
    device = item->device;
    std::lock_guard item_lock(item->mutex);
    for (std::size_t i = 0; i < item->in_use.size(); ++i) {
      if (!item->in_use[i]) {
        item->in_use[i] = true;
        return item->pool->queues[i];
      }
    }
  }
  if (!device) return nullptr;
  auto item = make_item(device);
  if (item->in_use.empty()) return nullptr;
  // No item lock is needed, as the new item is not in the list yet.
  item->in_use[0] = true;
  items_.push_back(item);
  return item->pool->queues[0];
}

bool gpu_device_cache::return_command_queue(QueueHandle queue) {
  // The copied pointers keep the items alive after the list lock is released, so the search does
  // not hold up other threads' requests for its whole length.
  std::vector<std::shared_ptr<Item>> items;
  {
    std::lock_guard lock(items_mutex_);
    items = items_;
  }
  for (const auto& item : items) {
    std::lock_guard item_lock(item->mutex);
    const auto& queues = item->pool->queues;
    const auto it = std::find(queues.begin(), queues.end(), queue);
    if (it != queues.end()) {
      item->in_use[static_cast<std::size_t>(it - queues.begin())] = false;
      return true;
    }
  }
  return false;
}

std::size_t gpu_device_cache::item_count() const {
  std::lock_guard lock(items_mutex_);
  return items_.size();
}

}  // namespace vantrell
