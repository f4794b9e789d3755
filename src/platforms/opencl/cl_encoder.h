#pragma once

#include <CL/cl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gpu/command_encoder.h"

namespace vantrell::opencl {

// The device sizeof of a type named in a kernel signature.
using DeviceSizeOf = std::function<std::uint64_t(const std::string& type_name)>;

// Binds arguments of one cl_kernel. Truth values are 32-bit 0 or 1, float2 a cl_float2 and
// the matrix a float16 in row-major order.
//
// Checking (a `size_of` given; the program built with -cl-kernel-arg-info): each setter is
// compared with the parameter's CL_KERNEL_ARG_TYPE_NAME (a texture with what its storage
// declares: image2d_t or image3d_t by its type, or vntr_tex2d* or vntr_tex3d*; a buffer with a pointer, set_int with int, set_bool with uint,
// set_float with float, set_float2 with float2, set_matrix4 with float16, set_bytes with a
// type whose device sizeof is the byte count), and check_complete() names the first
// parameter left unbound. Failures throw std::runtime_error naming the kernel and index.
class ClEncoder final : public CommandEncoder {
 public:
  ClEncoder(cl_kernel kernel, const std::string& kernel_name, DeviceSizeOf size_of = {});

  void set_texture(const TextureHolder& texture, int index) override;
  void set_buffer(const MemoryHolder& buffer, int index) override;
  void set_bytes(const void* data, std::size_t size, int index) override;
  void set_float(float value, int index) override;
  void set_float2(const math::float2& value, int index) override;
  void set_int(std::int32_t value, int index) override;
  void set_bool(bool value, int index) override;
  void set_matrix4(const std::array<float, 16>& value, int index) override;

  // Throws when checking and a parameter has no argument.
  void check_complete() const;

 private:
  // Checks `index` against `expected` (a type name; "*" any pointer; empty: a type of
  // `size` bytes), then binds the bytes.
  void bind(int index, const std::string& expected, const void* data, std::size_t size);
  std::string where(int index) const;

  cl_kernel kernel_;
  const std::string& kernel_name_;
  DeviceSizeOf size_of_;
  std::vector<std::string> type_names_;  // when checking
  std::vector<bool> bound_;
};

}  // namespace vantrell::opencl
