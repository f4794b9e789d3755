#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "gpu/kernels/channel_transform.h"
#include "gpu/kernel.h"
#include "gpu/texture_holder.h"

namespace vantrell {

// Working textures of the effects that analyse a reduced copy of the frame.

// The reduced size at which an effect analyses a frame: scale = min(basic_size / height, 1),
// width and height truncated in single precision and never below 1. A basic size that is
// not a positive finite number gives scale 1.
struct WorkingSize {
  std::uint64_t width = 1;
  std::uint64_t height = 1;
  // The frame height the effect's pixel sizes refer to: basic_size, or the frame's own
  // height when basic_size is not a positive finite number.
  float basic_size = 1.0f;

  // The working height over the basic size (1 for a frame worked at the basic size).
  float ratio() const { return static_cast<float>(height) / basic_size; }
};

WorkingSize working_size(std::uint64_t width, std::uint64_t height, float basic_size);

// `source` with the working size.
TextureDesc working_desc(const TextureDesc& source, const WorkingSize& size);

// Keeps `texture` when it exists with the description's width and height; otherwise makes
// it anew from the description.
void keep_or_make(Texture& texture, QueueHandle queue, const TextureDesc& desc);

// The forward log-linear transform (offset 1 on the colour channels) that makes bright
// values dominate a blur of the working copy, on the channels switched on.
ChannelTransform log_linear_forward(const std::array<float, 4>& slope,
                                    const std::array<std::uint32_t, 4>& on);

// Drops the source and destination each kernel holds, so a run's working textures do not
// outlive it.
void forget_textures(std::initializer_list<Kernel*> kernels);

}  // namespace vantrell
