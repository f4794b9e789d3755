/*
 * Builds the shared part of effects that analyse a reduced source copy, splitting the textures
 * between the resampling base and this class, which keeps the final destination.
 */
#include "kernels/overscan_masked_effect.h"

#include "gpu/mask_placeholder.h"

namespace vantrell {

OverscanMaskedEffect::OverscanMaskedEffect(QueueHandle queue, const State& state, Texture source,
                                           Texture resample_destination, int interpolation_mode,
                                           Texture destination, bool wait_completed,
                                           std::string library_path)
    : ResampleKernel(queue, std::move(source), std::move(resample_destination),
                     interpolation_mode, wait_completed, std::move(library_path)),
      state_(state),
      destination_(std::move(destination)) {}

const Texture& OverscanMaskedEffect::overscan_mask_to_bind() {
  // The placeholder fills the same member as a handed-over mask, so get_overscan_mask returns it
  // from then on.
  if (!overscan_mask_) overscan_mask_ = mask_placeholder(get_source());
  return overscan_mask_;
}

}  // namespace vantrell
