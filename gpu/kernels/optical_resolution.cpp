/*
 * Configures a Gaussian blur with three colour radii, a fourth of 0, a fixed accuracy of 1e-3, and
 * no textures bound at construction.
 */
#include "gpu/kernels/optical_resolution.h"

namespace vantrell {

OpticalResolution::OpticalResolution(QueueHandle queue, const std::array<float, 3>& radius,
                                     const ChannelTransform& options, int edge_mode,
                                     bool wait_completed, std::string library_path)
    : GaussianBlur(queue, {}, {}, {radius[0], radius[1], radius[2], 0.0f}, options, edge_mode,
                   1e-3f, wait_completed, std::move(library_path)) {}

}  // namespace vantrell
