#pragma once

#include <cstddef>
#include <list>
#include <mutex>

#include "gpu/queue.h"
#include "gpu/texture_holder.h"

namespace vantrell::impl {

// The film grain canvases kept from frame to frame, whatever the memory pool keeps: at most
// one for each of the kCapacity command queues that gave one back most recently. A canvas is
// lent to one grain step at a time and handed out again only on the queue that used it, so
// its next writes queue up behind the launches that read it. Its texels are written in full
// every frame, so only the description has to match. Safe to use from any thread.
class grain_canvas_cache {
 public:
  static constexpr std::size_t kCapacity = 4;

  static grain_canvas_cache& instance();

  // The canvas kept for the queue when it has the description (the caller has it until it
  // gives it back), else a new one; a kept canvas of another description is dropped.
  Texture take(QueueHandle queue, const TextureDesc& desc);
  // Keeps the canvas for the queue that made it, once the launches using it are enqueued.
  void give_back(Texture canvas);
  // How many canvases the cache keeps.
  std::size_t size() const;
  // Drops every kept canvas; one that is lent is still given back.
  void clear();

 private:
  grain_canvas_cache() = default;

  mutable std::mutex mutex_;
  std::list<Texture> kept_;  // most recently given back first
};

}  // namespace vantrell::impl
