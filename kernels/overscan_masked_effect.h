#pragma once

#include <string>

#include "gpu/overscan_mask.h"
#include "gpu/kernels/resample_kernel.h"
#include "state/state.h"

namespace vantrell {

// The last pass of an effect, over the full-size frame: four pixels along a row per work item.
class EffectLayerKernel : public Kernel {
 public:
  using Kernel::Kernel;
  int pixels_per_work_item() const override { return 4; }
};

// An effect that analyses a reduced copy of its source (the ResampleKernel part resamples
// into it), keeps a State copy and its own final destination, and limits the light it adds
// by the overscan mask the chain hands over.
class OverscanMaskedEffect : public ResampleKernel, public OverscanMask {
 public:
  void update(const State& state) { state_ = state; }
  void set_overscan_mask(Texture mask) { overscan_mask_ = std::move(mask); }
  const Texture& get_overscan_mask() const { return overscan_mask_; }

  Texture get_destination() const override { return destination_; }
  void set_destination(Texture destination) override { destination_ = std::move(destination); }
  // Every pass that reads neighbours of the source runs before the last one, which reads only
  // the source texel it writes: the destination may be the source.
  bool reads_neighbours() const override { return false; }

 protected:
  OverscanMaskedEffect(QueueHandle queue, const State& state, Texture source,
                       Texture resample_destination, int interpolation_mode, Texture destination,
                       bool wait_completed, std::string library_path);

  // The handed-over mask; without one, a 1x1 placeholder of the source's description,
  // stored for later runs.
  const Texture& overscan_mask_to_bind();

  State state_;
  Texture destination_;

 private:
  Texture overscan_mask_;
};

}  // namespace vantrell
