#pragma once

#include <CL/cl.h>

#include "gpu/texture_holder.h"

namespace vantrell::opencl {

// The image format of a description: 1 or 4 channels (R or RGBA) of float (half where
// `half` asks, for pixel format 0), normalised 8- or 16-bit, or unsigned 32-bit integers.
// Throws std::runtime_error for anything else.
cl_image_format image_format(const TextureDesc& desc);

// The device's largest image of a texture type (0 1D, 1 2D, 2 3D).
LaunchSize max_image_size(cl_device_id device, std::uint32_t type);

// A 1D, 2D or 3D OpenCL image on the queue's context.
class ClTexture final : public TextureHolder {
 public:
  // `initial` is host memory in the stored format, or a cl_mem buffer when
  // `initial_on_device`. Allocation failures throw texture::memory_exception; a bad size,
  // type or format std::runtime_error.
  ClTexture(QueueHandle queue, const TextureDesc& desc, const void* initial,
            bool initial_on_device);
  ~ClTexture() override;

  cl_mem mem() const { return image_; }

  void write(const void* host, std::size_t row_bytes) override;
  void read(void* host, std::size_t row_bytes) const override;

 private:
  cl_command_queue cl_queue() const { return static_cast<cl_command_queue>(queue_); }
  // Row and slice pitches of host memory for a transfer.
  std::size_t row_pitch(std::size_t row_bytes) const;
  std::size_t slice_pitch(std::size_t row_bytes) const;

  cl_mem image_ = nullptr;
};

}  // namespace vantrell::opencl
