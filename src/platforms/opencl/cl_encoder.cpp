#include "src/platforms/opencl/cl_encoder.h"

#include <cstring>
#include <stdexcept>

#include "src/platforms/opencl/cl_buffer.h"
#include "src/platforms/opencl/cl_error.h"
#include "src/platforms/opencl/cl_texture.h"

namespace vantrell::opencl {
namespace {

// The cl_mem of a texture or buffer made by this back end.
template <typename Native, typename Holder>
cl_mem native_mem(const Holder& holder, const std::string& kernel_name, int index,
                  const char* what) {
  const auto* native = dynamic_cast<const Native*>(&holder);
  if (!native) {
    throw std::runtime_error(kernel_name + ": argument " + std::to_string(index) + " is not an " +
                             what);
  }
  return native->mem();
}

}  // namespace

void ClEncoder::set_texture(const TextureHolder& texture, int index) {
  const cl_mem mem = native_mem<ClTexture>(texture, kernel_name_, index, "OpenCL texture");
  set_bytes(&mem, sizeof mem, index);
}

void ClEncoder::set_buffer(const MemoryHolder& buffer, int index) {
  const cl_mem mem = native_mem<ClBuffer>(buffer, kernel_name_, index, "OpenCL buffer");
  set_bytes(&mem, sizeof mem, index);
}

void ClEncoder::set_bytes(const void* data, std::size_t size, int index) {
  check(clSetKernelArg(kernel_, static_cast<cl_uint>(index), size, data),
        "clSetKernelArg(" + kernel_name_ + ", " + std::to_string(index) + ")");
}

void ClEncoder::set_float(float value, int index) {
  const cl_float v = value;
  set_bytes(&v, sizeof v, index);
}

void ClEncoder::set_float2(const math::float2& value, int index) {
  cl_float2 v;
  v.s[0] = value.x();
  v.s[1] = value.y();
  set_bytes(&v, sizeof v, index);
}

void ClEncoder::set_int(std::int32_t value, int index) {
  const cl_int v = value;
  set_bytes(&v, sizeof v, index);
}

void ClEncoder::set_bool(bool value, int index) {
  const cl_uint v = value ? 1u : 0u;
  set_bytes(&v, sizeof v, index);
}

void ClEncoder::set_matrix4(const std::array<float, 16>& value, int index) {
  cl_float16 v;
  std::memcpy(v.s, value.data(), sizeof v.s);
  set_bytes(&v, sizeof v, index);
}

}  // namespace vantrell::opencl
