#pragma once

#include <CL/cl.h>

#include <string>

#include "gpu/command_encoder.h"

namespace vantrell::opencl {

// Binds arguments of one cl_kernel. Truth values are 32-bit 0 or 1, float2 a cl_float2 and
// the matrix a float16 in row-major order.
class ClEncoder final : public CommandEncoder {
 public:
  ClEncoder(cl_kernel kernel, const std::string& kernel_name)
      : kernel_(kernel), kernel_name_(kernel_name) {}

  void set_texture(const TextureHolder& texture, int index) override;
  void set_buffer(const MemoryHolder& buffer, int index) override;
  void set_bytes(const void* data, std::size_t size, int index) override;
  void set_float(float value, int index) override;
  void set_float2(const math::float2& value, int index) override;
  void set_int(std::int32_t value, int index) override;
  void set_bool(bool value, int index) override;
  void set_matrix4(const std::array<float, 16>& value, int index) override;

 private:
  cl_kernel kernel_;
  const std::string& kernel_name_;
};

}  // namespace vantrell::opencl
