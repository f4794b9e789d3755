/*
 * Decides whether textures on a device live in images or in buffers, and gives the matching build
 * option, so that kernels are compiled for the storage the host uses.
 */
#include "src/platforms/opencl/texture_storage.h"

#include <optional>
#include <stdexcept>

#include "common/env.h"
#include "src/platforms/opencl/cl_devices.h"

namespace vantrell::opencl {
namespace {

std::optional<TextureStorage> forced_storage() {
  const auto value = get_env_nonempty("VANTRELL_OPENCL_TEXTURES");
  if (!value) return std::nullopt;
  if (*value == "image") return TextureStorage::kImage;
  if (*value == "buffer") return TextureStorage::kBuffer;
  throw std::runtime_error("VANTRELL_OPENCL_TEXTURES is \"" + *value +
                           "\", not \"image\" or \"buffer\"");
}

}  // namespace

TextureStorage texture_storage(cl_device_id device) {
  // A valid or unset variable is remembered for the process. If forced_storage() throws, the
  // static stays uninitialised and the next call reads the variable again.
  static const std::optional<TextureStorage> forced = forced_storage();
  if (forced) return *forced;
  const auto type = device_value<cl_device_type>(device, CL_DEVICE_TYPE);
  return (type & CL_DEVICE_TYPE_CPU) ? TextureStorage::kBuffer : TextureStorage::kImage;
}

std::string storage_build_option(TextureStorage storage) {
  // The leading space lets the option be appended directly to others, as in "-cl-std=CL1.2
  // -DVNTR_TEX_BUFFERS".
  return storage == TextureStorage::kBuffer ? " -DVNTR_TEX_BUFFERS" : "";
}

}  // namespace vantrell::opencl
