#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "common/vector_types.h"
#include "gpu/command_encoder.h"
#include "gpu/memory_holder.h"
#include "gpu/texture_holder.h"

namespace vantrell {

// Binds launch arguments at consecutive indices from `first`, so the order of the calls is
// the order of the device function's parameters and no index is written by hand:
//   ArgList(encoder, 2).texture(table).f32(amount).i32(mode).flag(on).record(params);
class ArgList {
 public:
  ArgList(CommandEncoder& encoder, int first) : encoder_(encoder), next_(first) {}

  ArgList& texture(const TextureHolder& value) {
    encoder_.set_texture(value, next_++);
    return *this;
  }
  // A texture that must exist; an empty one throws naming the index.
  ArgList& texture(const Texture& value) {
    if (!value)
      throw std::runtime_error("ArgList: no texture for argument " + std::to_string(next_));
    return texture(*value);
  }
  ArgList& buffer(const MemoryHolder& value) {
    encoder_.set_buffer(value, next_++);
    return *this;
  }
  ArgList& buffer(const Buffer& value) {
    if (!value)
      throw std::runtime_error("ArgList: no buffer for argument " + std::to_string(next_));
    return buffer(*value);
  }
  ArgList& f32(float value) {
    encoder_.set_float(value, next_++);
    return *this;
  }
  ArgList& f32x2(const math::float2& value) {
    encoder_.set_float2(value, next_++);
    return *this;
  }
  ArgList& i32(std::int32_t value) {
    encoder_.set_int(value, next_++);
    return *this;
  }
  ArgList& flag(bool value) {
    encoder_.set_bool(value, next_++);
    return *this;
  }
  ArgList& matrix4(const std::array<float, 16>& value) {
    encoder_.set_matrix4(value, next_++);
    return *this;
  }
  ArgList& bytes(const void* data, std::size_t size) {
    encoder_.set_bytes(data, size, next_++);
    return *this;
  }
  // A plain record passed by value (a struct declared once in
  // framework/shaders/shared/).
  template <class Record>
  ArgList& record(const Record& value) {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>);
    return bytes(&value, sizeof value);
  }

  // The index the next argument takes.
  int next() const { return next_; }

 private:
  CommandEncoder& encoder_;
  int next_;
};

}  // namespace vantrell
