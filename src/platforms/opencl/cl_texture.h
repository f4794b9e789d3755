#pragma once

#include <CL/cl.h>

#include <memory>
#include <string>

#include "gpu/texture_holder.h"
#include "src/platforms/opencl/memory_pool.h"
#include "src/platforms/opencl/texture_storage.h"

namespace vantrell::opencl {

// The image format of a description: 1 or 4 channels (R or RGBA) of float (half where
// `half` asks, for pixel format 0), normalised 8- or 16-bit, or unsigned 32-bit integers.
// Throws std::runtime_error for anything else.
cl_image_format image_format(const TextureDesc& desc);

// The device's largest image of a texture type (0 1D, 1 2D, 2 3D).
LaunchSize max_image_size(cl_device_id device, std::uint32_t type);

// A 1D, 2D or 3D texture on the queue's context, stored as its device's texture_storage()
// gives: an image, or a buffer of a VNTR_TextureHeader and packed texels.
class ClTexture final : public TextureHolder {
 public:
  // `initial` is host memory in the stored format, or a cl_mem buffer when
  // `initial_on_device`. The memory comes from `pool` and returns to it (when given).
  // Allocation failures throw texture::memory_exception; a bad size, type or format
  // std::runtime_error.
  ClTexture(QueueHandle queue, const TextureDesc& desc, const void* initial,
            bool initial_on_device, std::shared_ptr<MemoryPool> pool = nullptr);
  ~ClTexture() override;

  cl_mem mem() const { return image_; }
  TextureStorage storage() const { return storage_; }

  void write(const void* host, std::size_t row_bytes) override;
  void read(void* host, std::size_t row_bytes) const override;

 private:
  cl_command_queue cl_queue() const { return static_cast<cl_command_queue>(queue_); }
  // Row and slice pitches of host memory for a transfer.
  std::size_t row_pitch(std::size_t row_bytes) const;
  std::size_t slice_pitch(std::size_t row_bytes) const;

  cl_mem make_image(cl_int& code) const;
  cl_mem make_buffer(cl_int& code) const;
  void release();
  // Host transfers of a buffer-stored texture.
  void write_buffer(const void* host, std::size_t row_bytes);
  void read_buffer(void* host, std::size_t row_bytes) const;

  TextureStorage storage_;
  std::shared_ptr<MemoryPool> pool_;
  std::string key_;         // in the pool
  cl_mem image_ = nullptr;  // the image or the buffer
};

}  // namespace vantrell::opencl
