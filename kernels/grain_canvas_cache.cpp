/*
 * Lends out canvas textures by command queue: take() removes the kept one from the list, so no
 * second caller can get it, and give_back() puts it in front, replacing any other canvas of that
 * queue.
 */
#include "kernels/grain_canvas_cache.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vantrell::impl {

grain_canvas_cache& grain_canvas_cache::instance() {
  static grain_canvas_cache cache;
  return cache;
}

Texture grain_canvas_cache::take(QueueHandle queue, const TextureDesc& desc) {
  Texture kept;
  {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(kept_.begin(), kept_.end(),
                                 [&](const Texture& t) { return t->get_command_queue() == queue; });
    if (it != kept_.end()) {
      kept = std::move(*it);
      kept_.erase(it);
    }
  }
  if (kept && kept->get_desc() == desc) return kept;
  // Dropped before the new canvas is made, so this reference does not hold the old one in memory
  // alongside it.
  kept.reset();
  return TextureHolder::Make(queue, desc);
}

void grain_canvas_cache::give_back(Texture canvas) {
  if (!canvas) return;
  std::list<Texture> dropped;  // released after the lock
  std::lock_guard lock(mutex_);
  const QueueHandle queue = canvas->get_command_queue();
  for (auto it = kept_.begin(); it != kept_.end();) {
    // splice moves the node into the other list, so the next position in this one is read first.
    const auto next = std::next(it);
    if ((*it)->get_command_queue() == queue) dropped.splice(dropped.end(), kept_, it);
    it = next;
  }
  kept_.push_front(std::move(canvas));
  if (kept_.size() > kCapacity) dropped.splice(dropped.end(), kept_, std::prev(kept_.end()));
}

std::size_t grain_canvas_cache::size() const {
  std::lock_guard lock(mutex_);
  return kept_.size();
}

void grain_canvas_cache::clear() {
  std::list<Texture> dropped;  // released after the lock
  std::lock_guard lock(mutex_);
  dropped.swap(kept_);
}

}  // namespace vantrell::impl
