#pragma once

#include <array>
#include <string>

#include "gpu/kernels/channel_transform.h"
#include "gpu/command.h"
#include "gpu/kernels/gaussian_table.h"
#include "gpu/texture_holder.h"

namespace vantrell {

// The device functions of a separable blur: the forward channel transform (where a channel
// has one), the row pass into a buffer of columns and the column pass into the destination.
struct SeparableBlurFunctions {
  static constexpr const char* kTransform = "kernel_convolve_transform";
  static constexpr const char* kRows = "kernel_convolve_rows";
  static constexpr const char* kColumns = "kernel_convolve_columns";
  // The same passes through the discrete Fourier transform, for long tables.
  static constexpr const char* kRowsFft = "kernel_convolve_rows_fft";
  static constexpr const char* kColumnsFft = "kernel_convolve_columns_fft";
};

// Blurs `source` into `destination` channel by channel, each channel with its own table
// (SeparableBlurFunctions; framework/shaders/shared/convolve.h). Both must be set. Channels
// with an identity table are copied untransformed; the blurred ones are transformed forward
// before the blur and inversely after it. The source is read only into a scratch texture or
// a buffer before the destination is written, so both may be the same texture. A destination of another size receives the
// blurred source resampled.
void separable_blur(const Command& command, const std::string& library_path,
                    const Texture& source, const Texture& destination,
                    const std::array<const GaussianTable*, 4>& tables,
                    const ChannelTransform& transform, int edge_mode);

}  // namespace vantrell
