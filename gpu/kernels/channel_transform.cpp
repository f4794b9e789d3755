/*
 * Works out which way a channel transform runs before and after a blur, and evaluates it on the
 * host through the same shared shader function.
 */
#include "gpu/kernels/channel_transform.h"

#include "framework/shaders/shared/convolve.h"

namespace vantrell {

std::int32_t reverse_direction(std::int32_t direction) {
  if (direction == ChannelTransform::kForward) return ChannelTransform::kInverse;
  if (direction == ChannelTransform::kInverse) return ChannelTransform::kForward;
  return ChannelTransform::kNone;
}

std::int32_t ChannelTransform::split_direction() const { return on_split ? direction : kNone; }

// Joining undoes splitting: a kForward transform splits forward and joins with kInverse, while
// kNone stays kNone.
std::int32_t ChannelTransform::join_direction() const {
  return on_join ? reverse_direction(direction) : kNone;
}

float ChannelTransform::apply(float value, int channel, std::int32_t in_direction) const {
  const auto c = static_cast<std::size_t>(channel);
  // Any non-zero switch enables the channel. The index is not checked, so it must be 0 to 3.
  if (!transform[c]) return value;
  return vntr_channel_transform(value, type, in_direction, slope[c], offset[c]);
}

UnaryKernel::UnaryKernel(QueueHandle queue, std::string kernel_name, Texture source,
                         Texture destination, ChannelTransform transform, bool wait_completed,
                         std::string library_path)
    : Kernel(queue, std::move(kernel_name), std::move(source), std::move(destination),
             wait_completed, std::move(library_path)),
      transform_(transform) {}

}  // namespace vantrell
