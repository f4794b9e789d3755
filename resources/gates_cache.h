#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <unordered_map>

#include "gpu/queue.h"
#include "gpu/texture_desc.h"
#include "gpu/texture_holder.h"
#include "resources/embedded_images.h"
#include "resources/gate_definition.h"
#include "resources/overscan_state.h"

namespace vantrell {

// A prepared gate frame: the description of the fitted gate texture and its four border
// pieces (outer quarters left and right at full height, the middle half of the width over
// the top and bottom quarters).
struct OverscanSplit {
  TextureDesc desc{0, 0, 1, 4, kPixelFloatFull, kTexture2D, kMemReadWrite, false, {}};
  Texture left;
  Texture right;
  Texture top;
  Texture bottom;
};

// A prepared perforation strip.
struct PerfSplit {
  Texture texture;
};

namespace impl {

// What one prepared frame was made from. Compared field by field; the settings the frame
// depends on beyond these (shape, mirror, defocus, scale) are fixed between two rebuilds,
// and a frame prepared across a rebuild is never stored.
struct GateFrameKey {
  QueueHandle queue = nullptr;
  const OverscanBundleDefinition* gate = nullptr;
  const ImageList* images = nullptr;  // the shape's or perforation set's image list
  std::size_t index = 0;
  std::uint64_t width = 0;  // requested size
  std::uint64_t height = 0;
  bool fit_to_height = false;

  friend bool operator==(const GateFrameKey&, const GateFrameKey&) = default;
};

struct GateFrameKeyHash {
  std::size_t operator()(const GateFrameKey& key) const noexcept;
};

// The process-wide cache of gate and perforation textures for the overscan step. Each
// frame draws one image of the current gate shape and one perforation image per side,
// never the same index twice in a row (the gate stays on its first draw with
// `static_gate`); every image is decoded and prepared once per queue, size and image until
// the gate or the settings change. All members are guarded by one lock, which is never
// held while decoding or running GPU work.
class gates_cache {
 public:
  gates_cache() = default;
  gates_cache(const gates_cache&) = delete;
  gates_cache& operator=(const gates_cache&) = delete;

  // Drops every prepared frame and redraws the ranges from the current gate and settings.
  void refresh();
  // Keeps everything when the gate has the id of the current one; otherwise stores it
  // and rebuilds. `definition` is never empty.
  void set_definition(std::shared_ptr<OverscanBundleDefinition> definition);
  // Stores the settings and rebuilds when they differ from the current ones under the
  // overscan record's equality.
  void set_state(const states::Overscan& overscan);

  // This frame's gate frame for a frame of `size`'s width and height, or empty (no gate
  // yet, an undecodable image, a runtime error of the GPU layer, which is logged).
  // Texture-allocation failures pass to the caller.
  std::shared_ptr<OverscanSplit> get_gate_frame(QueueHandle queue, const TextureDesc& size,
                                                bool fit_to_height);
  // This frame's perforation strip for an edge piece of `size`, fitted by height when
  // `fit_to_height` is set; or empty. Exceptions pass to the caller.
  std::shared_ptr<PerfSplit> get_perforation_frame(QueueHandle queue, const TextureDesc& size,
                                                   bool fit_to_height);

  // Prepared frames held now.
  std::size_t gate_frame_count() const;
  std::size_t perforation_frame_count() const;

 private:
  // What a preparation reads under the lock and works on without it.
  struct Snapshot {
    std::shared_ptr<OverscanBundleDefinition> definition;
    states::Overscan state;
    std::uint64_t generation = 0;
  };

  template <class Frame>
  using FrameMap = std::unordered_map<GateFrameKey, std::shared_ptr<Frame>, GateFrameKeyHash>;

  void rebuild();
  // The stored frame of image `index` of `images`, or one made by `finish` from the
  // decoded and fitted image and stored unless a rebuild came in between.
  template <class Frame, class Finish>
  std::shared_ptr<Frame> prepare(FrameMap<Frame>& frames, const Snapshot& snap, QueueHandle queue,
                                 const TextureDesc& size, bool fit_to_height,
                                 const ImageList* images, std::size_t index, Finish finish);
  std::shared_ptr<OverscanSplit> prepare_gate_frame(const Snapshot& snap, QueueHandle queue,
                                                    const TextureDesc& size, bool fit_to_height,
                                                    std::size_t index);
  std::shared_ptr<PerfSplit> prepare_perforation_frame(const Snapshot& snap, QueueHandle queue,
                                                       const TextureDesc& size,
                                                       bool fit_to_height, std::size_t index);

  mutable std::recursive_mutex lock_;
  std::shared_ptr<OverscanBundleDefinition> definition_;
  states::Overscan state_;
  FrameMap<OverscanSplit> gate_frames_;
  FrameMap<PerfSplit> perforation_frames_;
  std::optional<std::uniform_int_distribution<int>> gate_range_;
  std::optional<std::uniform_int_distribution<int>> perforation_range_;
  int gate_index_ = -1;
  int perforation_index_ = 0;
  // Counts rebuilds; a frame prepared from an older generation is returned, not stored.
  std::uint64_t generation_ = 0;
};

}  // namespace impl

std::shared_ptr<impl::gates_cache> make_gates_cache();
// The process-wide cache, made on the first call.
std::shared_ptr<impl::gates_cache> get_gates_cache();

}  // namespace vantrell
