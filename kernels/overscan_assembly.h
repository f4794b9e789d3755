#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "common/vector_types.h"
#include "framework/shaders/shared/overscan.h"
#include "gpu/kernel.h"
#include "gpu/memory_holder.h"
#include "kernels/vignette.h"
#include "resources/gate_definition.h"
#include "resources/gates_cache.h"
#include "resources/overscan_state.h"

namespace vantrell {

// Draws the gate frame from its four edge pieces ("kernel_vantrell_overscan"; it does not read
// the source).
class OverscanAssembleKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_overscan";

  struct Pieces {
    Texture gate_left, gate_right, gate_top, gate_bottom;
  };

  OverscanAssembleKernel(QueueHandle queue, Texture source, Texture destination, Pieces pieces,
                         const gate_t& offsets, bool wait_completed = false, std::string library_path = {});

  std::vector<Texture> get_extra_inputs() const override;
  bool reads_neighbours() const override { return true; }
  // The pieces; the source is not read, so the frame may be drawn into it.
  std::vector<Texture> get_neighbour_inputs() const override { return get_extra_inputs(); }
  void setup(CommandEncoder& encoder) override;

 private:
  Pieces pieces_;
  overscan_params_t params_;
  Buffer buffer_;
};

// Finds this frame's gate layer: the composed gate frame (kept in impl::overscan_gate_cache)
// and the perforation strips that lie over it, from the gates cache.
class OverscanAssembler {
 public:
  struct GateLayer {
    Texture gate;
    Texture left_strip;
    Texture right_strip;
    overscan_params_t params;
  };

  OverscanAssembler(Texture work, std::shared_ptr<OverscanBundleDefinition> definition,
                    const states::Overscan& overscan,
                    std::shared_ptr<impl::gates_cache> cache = get_gates_cache());

  // The record for a gate split `frame_width` wide whose right strip is `strip_width` wide.
  static overscan_params_t params(const OverscanBundleDefinition& definition,
                                  const states::Overscan& overscan, float frame_width,
                                  float strip_width);
  // Empty when the cache has no complete gate or perforation split.
  std::shared_ptr<GateLayer> assemble();

 private:
  Texture work_;
  std::shared_ptr<OverscanBundleDefinition> definition_;
  states::Overscan overscan_;
  std::shared_ptr<impl::gates_cache> cache_;
};

// Lays a window of an overlay, centred, over the picture ("kernel_vantrell_overscan_overlay");
// rows above and below it repeat the film strip, so it reads other rows and never runs in
// place. With strips, the perforation strips lie over the overlay (placed on the whole
// overlay) and the perforation mask is written.
class OverscanOverlayKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_overscan_overlay";

  // A rectangle of the overlay; an empty one is the whole overlay.
  struct Window {
    std::uint64_t x = 0, y = 0, width = 0, height = 0;
  };
  struct Strips {
    Texture left, right;
    overscan_params_t params;
    Texture mask;  // receives the perforation mask, 1 where the window does not reach
  };

  OverscanOverlayKernel(QueueHandle queue, Texture source, Texture destination, Texture overlay,
                        float opacity, bool wait_completed = false, std::string library_path = {});

  void set_overlay(Texture overlay) { overlay_ = std::move(overlay); }
  void set_window(const Window& window) { window_ = window; }
  void set_strips(Strips strips) { strips_ = std::move(strips); }
  // The window of an overlay that lies over a picture of w x h: on each axis where the
  // overlay is larger, the part left after cutting floor(size x (size - picture) / size / 2)
  // texels from both ends; else the whole axis.
  static Window centred(const TextureHolder& overlay, std::uint64_t w, std::uint64_t h);
  // Half the size difference to the window on each axis where the sizes differ, else 0.
  static math::float2 offset(const TextureHolder& destination, const Window& window);
  std::vector<Texture> get_extra_inputs() const override;
  bool reads_neighbours() const override { return true; }
  int pixels_per_work_item() const override { return 4; }
  void setup(CommandEncoder& encoder) override;

 private:
  // The window, the whole overlay when none is set.
  Window window() const;

  Texture overlay_;
  float opacity_;
  bool is_h_flipped_ = false;
  bool is_v_flipped_ = false;
  Window window_;
  Strips strips_;
  Texture no_strip_;  // a transparent texel and 1x1 mask of a run without strips
  Texture no_mask_;
  Buffer buffer_;
};

// Moves, turns and scales the picture about its centre ("kernel_transformation"); opaque
// black where it shows nothing. With a vignette set, the vignette is drawn over the result in
// the same pass, as VignetteKernel would draw it over the destination.
class TransformKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_transformation";

  // x, y in fractions of the frame, angle in radians.
  struct Transform {
    float x = 0.0f, y = 0.0f, angle = 0.0f, scale_x = 1.0f, scale_y = 1.0f;
  };

  TransformKernel(QueueHandle queue, const Transform& transform, Texture source,
                  Texture destination, bool wait_completed = false, std::string library_path = {});

  void set_vignette(const VignetteKernel::Args& vignette) { vignette_ = vignette; }
  bool reads_neighbours() const override { return true; }
  int pixels_per_work_item() const override { return 4; }
  void setup(CommandEncoder& encoder) override;

 private:
  Transform transform_;
  VignetteKernel::Args vignette_;  // opacity 0: none
};

// Puts the overlay, over opaque black, into the picture at a pixel offset
// ("kernel_vantrell_viewport_overlay").
class ViewportOverlayKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_viewport_overlay";

  ViewportOverlayKernel(QueueHandle queue, Texture source, Texture destination, Texture overlay,
                        math::float2 offset, bool wait_completed = false,
                        std::string library_path = {});

  std::vector<Texture> get_extra_inputs() const override { return {overlay_}; }
  bool reads_neighbours() const override { return true; }
  void setup(CommandEncoder& encoder) override;

 private:
  Texture overlay_;
  math::float2 offset_;
};

}  // namespace vantrell
