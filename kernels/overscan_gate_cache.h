#pragma once

#include <cstddef>
#include <memory>

#include "framework/shaders/shared/overscan.h"
#include "gpu/queue.h"
#include "kernels/recent_entries.h"
#include "resources/gates_cache.h"

namespace vantrell::impl {

// The process-wide composed gate frames: the kCapacity most recently used, each the four edge
// pieces of one prepared gate frame composed into one image ("kernel_vantrell_overscan"). The
// gates cache prepares a new frame whenever the gate, its settings or the frame's size
// change, so a frame and the pieces' offsets name everything the image shows. Safe to use
// from any thread; a missing image is composed under the lock and waited for, so a caller on
// any queue finds it complete. Texture allocation failures propagate and store nothing.
class overscan_gate_cache {
 public:
  static constexpr std::size_t kCapacity = 4;

  static overscan_gate_cache& instance();

  Texture get(QueueHandle queue, const std::shared_ptr<OverscanSplit>& frame, const gate_t& offsets);
  // How many images the cache holds.
  std::size_t size() const;
  // Drops every image; holders keep theirs.
  void clear();

 private:
  struct Entry {
    std::shared_ptr<OverscanSplit> frame;  // held, so no other frame takes its address
    gate_t offsets;
    Texture image;
  };

  overscan_gate_cache() = default;

  recent_entries<Entry, kCapacity> entries_;
};

}  // namespace vantrell::impl
