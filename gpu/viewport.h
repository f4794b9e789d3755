#pragma once

#include <memory>

#include "common/vector_types.h"

namespace vantrell {

// The part of the full frame a kernel's textures cover, in fractions of the frame.
// An empty pointer means origin (0, 0) and size (1, 1).
struct Viewport {
  math::float2 origin{0.0f, 0.0f};
  math::float2 size{1.0f, 1.0f};
};

using ViewportPtr = std::shared_ptr<Viewport>;

}  // namespace vantrell
