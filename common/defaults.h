#pragma once

#include <cstdint>
#include <string>

namespace vantrell {

// Process-wide defaults handed to GPU commands; nothing in the system changes them.
inline constexpr bool kDefaultWaitCompleted = false;
inline const std::string kDefaultLibraryPath{};
// Pixel format of intermediate 2D textures (float RGBA, half storage where asked).
inline constexpr std::uint32_t kDefault2DPixelFormat = 0;
// Pixel format of 3D tables (float RGBA at full precision).
inline constexpr std::uint32_t kDefault3DPixelFormat = 1;

}  // namespace vantrell
