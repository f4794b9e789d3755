#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/vector_types.h"

namespace vantrell {

class TextureHolder;
class MemoryHolder;

// Binds the arguments of one device function launch. Every setter takes the index last.
class CommandEncoder {
 public:
  virtual ~CommandEncoder() = default;
  virtual void set_texture(const TextureHolder& texture, int index) = 0;
  virtual void set_buffer(const MemoryHolder& buffer, int index) = 0;
  virtual void set_bytes(const void* data, std::size_t size, int index) = 0;
  virtual void set_float(float value, int index) = 0;
  virtual void set_float2(const math::float2& value, int index) = 0;
  virtual void set_int(std::int32_t value, int index) = 0;
  // A truth value: 32-bit 0 or 1 in the OpenCL build.
  virtual void set_bool(bool value, int index) = 0;
  // Row-major 4x4 float matrix.
  virtual void set_matrix4(const std::array<float, 16>& value, int index) = 0;
};

}  // namespace vantrell
