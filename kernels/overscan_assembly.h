#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "common/vector_types.h"
#include "framework/shaders/shared/overscan.h"
#include "gpu/kernel.h"
#include "gpu/memory_holder.h"
#include "resources/gate_definition.h"
#include "resources/gates_cache.h"
#include "resources/overscan_state.h"

namespace vantrell {

// Draws the gate frame from its four edge pieces and the perforation strips beside it
// ("kernel_vantrell_overscan"; it does not read the source) and writes the perforation mask.
class OverscanAssembleKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_overscan";

  struct Pieces {
    Texture gate_left, gate_right, gate_top, gate_bottom;
    Texture perforation_left, perforation_right;
  };

  OverscanAssembleKernel(QueueHandle queue, Texture source, Texture destination, Pieces pieces,
                         const overscan_params_t& params, bool wait_completed = false,
                         std::string library_path = {});

  // The mask of the last run (1 where no strip covers the frame).
  const Texture& get_mask() const { return mask_; }
  std::vector<Texture> get_extra_inputs() const override;
  bool reads_neighbours() const override { return true; }
  void setup(CommandEncoder& encoder) override;

 private:
  Pieces pieces_;
  overscan_params_t params_;
  Texture mask_;
  Buffer buffer_;
};

// Builds this frame's gate image and perforation mask from the gates cache.
class OverscanAssembler {
 public:
  struct GateLayer {
    Texture gate;
    Texture mask;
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

// Lays a centred overlay over the picture ("kernel_vantrell_overscan_overlay"); rows above
// and below it repeat the film strip, so it reads other rows and never runs in place.
class OverscanOverlayKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_overscan_overlay";

  OverscanOverlayKernel(QueueHandle queue, Texture source, Texture destination, Texture overlay,
                        float opacity, bool wait_completed = false, std::string library_path = {});

  void set_overlay(Texture overlay) { overlay_ = std::move(overlay); }
  // Half the size difference on each axis where the sizes differ, else 0.
  static math::float2 offset(const TextureHolder& destination, const TextureHolder& overlay);
  std::vector<Texture> get_extra_inputs() const override { return {overlay_}; }
  bool reads_neighbours() const override { return true; }
  void setup(CommandEncoder& encoder) override;

 private:
  Texture overlay_;
  float opacity_;
  bool is_h_flipped_ = false;
  bool is_v_flipped_ = false;
};

// Moves, turns and scales the picture about its centre ("kernel_transformation"); opaque
// black where it shows nothing.
class TransformKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_transformation";

  // x, y in fractions of the frame, angle in radians.
  struct Transform {
    float x = 0.0f, y = 0.0f, angle = 0.0f, scale_x = 1.0f, scale_y = 1.0f;
  };

  TransformKernel(QueueHandle queue, const Transform& transform, Texture source,
                  Texture destination, bool wait_completed = false, std::string library_path = {});

  bool reads_neighbours() const override { return true; }
  void setup(CommandEncoder& encoder) override;

 private:
  Transform transform_;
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
