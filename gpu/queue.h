#pragma once

#include <cstddef>

namespace vantrell {

// The opaque back-end command queue (an OpenCL command queue in this build).
using QueueHandle = void*;
// The opaque context a queue belongs to; queues of one context share its textures.
using ContextHandle = void*;

// The size of a launch or of a texture, in work items or texels.
struct LaunchSize {
  std::size_t width = 0;
  std::size_t height = 1;
  std::size_t depth = 1;
  friend bool operator==(const LaunchSize&, const LaunchSize&) = default;
};

}  // namespace vantrell
