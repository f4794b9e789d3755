#pragma once

#include <array>
#include <string>

#include "common/defaults.h"
#include "gpu/kernels/gaussian_blur.h"

namespace vantrell {

// The film's optical resolution: a softened copy of the source, a Gaussian blur of the
// three colour channels with one radius each (alpha kept) under the channel options.
class OpticalResolution : public GaussianBlur {
 public:
  OpticalResolution(QueueHandle queue, const std::array<float, 3>& radius,
                    const ChannelTransform& options, int edge_mode = 0,
                    bool wait_completed = kDefaultWaitCompleted,
                    std::string library_path = kDefaultLibraryPath);
};

}  // namespace vantrell
