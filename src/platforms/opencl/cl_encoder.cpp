/*
 * Binds C++ values, textures and buffers to the parameters of an OpenCL kernel. The setters
 * convert their value to its OpenCL form and pass it to bind with the type they expect. When a
 * DeviceSizeOf is given, the parameter types are read from the kernel at construction, bind
 * compares each argument with them, and check_complete, called after the setters, finds parameters
 * left out. Without it neither check takes place.
 */
#include "src/platforms/opencl/cl_encoder.h"

#include <cstring>
#include <stdexcept>

#include "gpu/texture_desc.h"
#include "src/platforms/opencl/cl_buffer.h"
#include "src/platforms/opencl/cl_error.h"
#include "src/platforms/opencl/cl_texture.h"

namespace vantrell::opencl {
namespace {

// The cl_mem of a texture or buffer made by this back end.
template <typename Native, typename Holder>
cl_mem native_mem(const Holder& holder, const std::string& kernel_name, int index,
                  const char* what) {
  // A holder of another class has no cl_mem to give here, so it is refused with the kernel and
  // argument in the message.
  const auto* native = dynamic_cast<const Native*>(&holder);
  if (!native) {
    throw std::runtime_error(kernel_name + ": argument " + std::to_string(index) + " is not an " +
                             what);
  }
  return native->mem();
}

std::vector<std::string> argument_type_names(cl_kernel kernel, const std::string& name) {
  cl_uint count = 0;
  check(clGetKernelInfo(kernel, CL_KERNEL_NUM_ARGS, sizeof count, &count, nullptr),
        "clGetKernelInfo(" + name + ", CL_KERNEL_NUM_ARGS)");
  std::vector<std::string> names(count);
  for (cl_uint i = 0; i < count; ++i) {
    std::size_t size = 0;
    // OpenCL offers this information only for programs built from source with -cl-kernel-arg-info;
    // otherwise the query returns an error code.
    check(clGetKernelArgInfo(kernel, i, CL_KERNEL_ARG_TYPE_NAME, 0, nullptr, &size),
          "clGetKernelArgInfo(" + name + ", " + std::to_string(i) + ")");
    std::string text(size, '\0');
    check(clGetKernelArgInfo(kernel, i, CL_KERNEL_ARG_TYPE_NAME, size, text.data(), nullptr),
          "clGetKernelArgInfo(" + name + ", " + std::to_string(i) + ")");
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
    names[i] = text;
  }
  return names;
}

// The parameter type a texture is bound to in its storage (sampling.h).
const char* texture_type_name(const ClTexture& texture) {
  const bool buffer = texture.storage() == TextureStorage::kBuffer;
  switch (texture.get_desc().type) {
    // In buffer storage a 1D texture shares the parameter type of a 2D one.
    case kTexture1D: return buffer ? "vntr_tex2d*" : "image1d_t";
    case kTexture3D: return buffer ? "vntr_tex3d*" : "image3d_t";
    default: return buffer ? "vntr_tex2d*" : "image2d_t";
  }
}

}  // namespace

ClEncoder::ClEncoder(cl_kernel kernel, const std::string& kernel_name, DeviceSizeOf size_of)
    : kernel_(kernel), kernel_name_(kernel_name), size_of_(std::move(size_of)) {
  if (size_of_) {
    type_names_ = argument_type_names(kernel_, kernel_name_);
    bound_.assign(type_names_.size(), false);
  }
}

std::string ClEncoder::where(int index) const {
  return kernel_name_ + ": argument " + std::to_string(index);
}

void ClEncoder::bind(int index, const std::string& expected, const void* data, std::size_t size) {
  if (size_of_) {
    if (index < 0 || static_cast<std::size_t>(index) >= type_names_.size()) {
      throw std::runtime_error(where(index) + " is past the " +
                               std::to_string(type_names_.size()) + " parameters");
    }
    const std::string& actual = type_names_[static_cast<std::size_t>(index)];
    const bool pointer = !actual.empty() && actual.back() == '*';
    bool matches;
    // "*" accepts any pointer, a name must match exactly, and an empty string means plain bytes,
    // judged by size. So set_float on an int parameter fails although both have 4 bytes, while
    // set_bytes with 4 bytes passes if size_of_ gives 4 for int.
    if (expected == "*") {
      matches = pointer;
    } else if (!expected.empty()) {
      matches = actual == expected;
    } else {
      // Pointers and images are ruled out before the size is asked for, since they take a cl_mem
      // and not bytes.
      matches = !pointer && actual.rfind("image", 0) != 0 && size_of_(actual) == size;
    }
    if (!matches) {
      const std::string given = expected == "*"    ? std::string("a buffer")
                                : expected.empty() ? std::to_string(size) + " bytes"
                                                   : expected;
      throw std::runtime_error(where(index) + " is " + actual + " on the device, bound as " +
                               given);
    }
    bound_[static_cast<std::size_t>(index)] = true;
  }
  // clSetKernelArg copies the value, so the setters can pass the address of a local variable.
  check(clSetKernelArg(kernel_, static_cast<cl_uint>(index), size, data),
        "clSetKernelArg(" + kernel_name_ + ", " + std::to_string(index) + ")");
}

// Reports the lowest index not yet bound. With checking off bound_ is empty, so the loop has
// nothing to report.
void ClEncoder::check_complete() const {
  for (std::size_t i = 0; i < bound_.size(); ++i) {
    if (!bound_[i]) throw std::runtime_error(where(static_cast<int>(i)) + " is not bound");
  }
}

void ClEncoder::set_texture(const TextureHolder& texture, int index) {
  const cl_mem mem = native_mem<ClTexture>(texture, kernel_name_, index, "OpenCL texture");
  // native_mem has already thrown for a holder of another class, so this cast cannot fail.
  bind(index, texture_type_name(dynamic_cast<const ClTexture&>(texture)), &mem, sizeof mem);
}

void ClEncoder::set_buffer(const MemoryHolder& buffer, int index) {
  const cl_mem mem = native_mem<ClBuffer>(buffer, kernel_name_, index, "OpenCL buffer");
  bind(index, "*", &mem, sizeof mem);
}

void ClEncoder::set_bytes(const void* data, std::size_t size, int index) {
  bind(index, {}, data, size);
}

void ClEncoder::set_float(float value, int index) {
  const cl_float v = value;
  bind(index, "float", &v, sizeof v);
}

void ClEncoder::set_float2(const math::float2& value, int index) {
  cl_float2 v;
  v.s[0] = value.x();
  v.s[1] = value.y();
  bind(index, "float2", &v, sizeof v);
}

void ClEncoder::set_int(std::int32_t value, int index) {
  const cl_int v = value;
  bind(index, "int", &v, sizeof v);
}

void ClEncoder::set_bool(bool value, int index) {
  // OpenCL C does not allow bool as a kernel parameter type, so the flag travels as a uint of 0 or
  // 1.
  const cl_uint v = value ? 1u : 0u;
  bind(index, "uint", &v, sizeof v);
}

void ClEncoder::set_matrix4(const std::array<float, 16>& value, int index) {
  cl_float16 v;
  // The 16 floats keep their order, so element 5 of the array becomes component s5 of the float16.
  std::memcpy(v.s, value.data(), sizeof v.s);
  bind(index, "float16", &v, sizeof v);
}

}  // namespace vantrell::opencl
