#pragma once

#include <array>
#include <string>

#include "gpu/kernels/channel_transform.h"
#include "gpu/command.h"
#include "gpu/kernels/gaussian_table.h"
#include "gpu/texture_holder.h"

namespace vantrell {

// The device functions of a separable blur: the split into channel planes, the line pass
// (run twice) and the join.
struct SeparableBlurFunctions {
  static constexpr const char* kSplit = "image_to_one_channel";
  static constexpr const char* kLine = "kernel_convolve2_line";
  static constexpr const char* kJoin = "one_channel_to_image";
};

// Blurs `source` into `destination` channel by channel, each channel with its own table
// (SeparableBlurFunctions; framework/shaders/shared/convolve.h). Both must be set. Channels with an identity table are copied
// untransformed; the blurred ones are transformed forward when split and inversely when
// joined. The source is read only into device buffers before the destination is
// written, so both may be the same texture. A destination of another size receives the
// blurred source resampled.
void separable_blur(const Command& command, const std::string& library_path,
                    const Texture& source, const Texture& destination,
                    const std::array<const GaussianTable*, 4>& tables,
                    const ChannelTransform& transform, int edge_mode);

}  // namespace vantrell
