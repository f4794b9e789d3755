#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/defaults.h"
#include "gpu/kernel.h"

namespace vantrell {

// The channel transform applied around a blur. A channel is transformed in a step only
// when its switch is on and that step's flag is set: `on_split` before the blur in
// `direction`, `on_join` after it in the reversed direction (0 and 1 exchange, anything
// else becomes 2, none). Log-linear forward maps c to 2^(c slope - offset), inverse x to
// (log2(x) + offset) / slope; a slope of 0 leaves the value unchanged
// (framework/shaders/shared/convolve.h).
struct ChannelTransform {
  enum Type : std::int32_t { kLogLinear = 0, kPowLinear = 1 };
  enum Direction : std::int32_t { kForward = 0, kInverse = 1, kNone = 2 };

  std::int32_t type = kLogLinear;
  std::array<float, 4> slope{0.0f, 0.0f, 0.0f, 0.0f};
  std::array<float, 4> offset{0.0f, 0.0f, 0.0f, 0.0f};
  std::array<std::uint32_t, 4> transform{0, 0, 0, 0};
  std::int32_t direction = kNone;
  bool on_split = true;
  bool on_join = true;

  // The direction used when the channels are split, and when they are joined.
  std::int32_t split_direction() const;
  std::int32_t join_direction() const;
  // The transform of one value of a channel in a direction, as the device computes it.
  float apply(float value, int channel, std::int32_t in_direction) const;
};

// The reversed direction: 0 and 1 exchange, any other value becomes 2.
std::int32_t reverse_direction(std::int32_t direction);

// A kernel that works channel by channel under a channel transform.
class UnaryKernel : public Kernel {
 public:
  UnaryKernel(QueueHandle queue, std::string kernel_name, Texture source, Texture destination,
              ChannelTransform transform, bool wait_completed = kDefaultWaitCompleted,
              std::string library_path = kDefaultLibraryPath);

  void set_channel_transform(const ChannelTransform& transform) { transform_ = transform; }
  const ChannelTransform& get_channel_transform() const { return transform_; }

 private:
  ChannelTransform transform_;
};

}  // namespace vantrell
