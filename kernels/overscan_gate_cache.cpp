/*
 * Keeps composed gate frames, so that a frame is assembled only when its split or its offsets are
 * new. A lookup compares existing entries first and runs OverscanAssembleKernel on a miss.
 */
#include "kernels/overscan_gate_cache.h"

#include "kernels/overscan_assembly.h"

namespace vantrell::impl {
namespace {

// Exact comparison: the smallest change in an offset makes a new entry.
bool same(vntr_float2 a, vntr_float2 b) { return a.x == b.x && a.y == b.y; }

bool same(const gate_t& a, const gate_t& b) {
  return same(a.l_offset, b.l_offset) && same(a.r_offset, b.r_offset) && same(a.t_offset, b.t_offset) &&
         same(a.b_offset, b.b_offset);
}

}  // namespace

overscan_gate_cache& overscan_gate_cache::instance() {
  static overscan_gate_cache cache;
  return cache;
}

Texture overscan_gate_cache::get(QueueHandle queue, const std::shared_ptr<OverscanSplit>& frame,
                                 const gate_t& offsets) {
  // Splits are compared by pointer, not by content. The entry shares ownership of its split, so
  // that address cannot be reused while the entry exists.
  return entries_
      .get([&](const Entry& e) { return e.frame == frame && same(e.offsets, offsets); },
           [&] {
             const Texture image = TextureHolder::Make(queue, frame->desc);
             // Waits for completion, so the image is finished before it is stored and handed out.
             OverscanAssembleKernel(queue, image, image, {frame->left, frame->right, frame->top, frame->bottom},
                                    offsets, true)
                 .process();
             return Entry{frame, offsets, image};
           })
      .image;
}

std::size_t overscan_gate_cache::size() const { return entries_.size(); }

void overscan_gate_cache::clear() { entries_.clear(); }

}  // namespace vantrell::impl
