#pragma once

#include <memory>
#include <string>

#include "common/defaults.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/overscan_mask.h"
#include "resources/gate_definition.h"
#include "state/state.h"

namespace vantrell {

// Where the picture lies inside the gate: the fit and zoom factors, the lens scale and the
// picture's offset (g, h) in fractions of the frame.
struct OverscanPlacement {
  float fit = 1.0f;
  float zoom = 1.0f;
  float lens = 1.0f;
  float ox = 0.0f;
  float oy = 0.0f;
  float g = 0.0f;
  float h = 0.0f;
};

// The placement of a picture of `picture` pixels (after any quarter turn) in `gate`. A fit
// within 1e-6 of 1 leaves no room to zoom: the centre term is 0 and g = ox.
OverscanPlacement overscan_placement(const OverscanBundleDefinition& gate, PixelSize picture,
                                     const states::Overscan& overscan);

namespace impl {
class OverscanKernelImpl;
}

// The overscan step: fits the picture into the film gate, draws the vignette inside it, lays
// the gate frame and perforation strips over it and hands the perforation mask to the hooks.
// Without a gate (off, unknown id, nothing prepared) it runs the vignette or a copy.
class OverscanKernel : public PassKernel, public OverscanMask {
 public:
  OverscanKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                 bool wait_completed = kDefaultWaitCompleted,
                 std::string library_path = kDefaultLibraryPath);
  ~OverscanKernel() override;

  void update(const State& state);
  void process() override;
  using PassKernel::process;

 private:
  std::shared_ptr<impl::OverscanKernelImpl> impl_;
};

}  // namespace vantrell
