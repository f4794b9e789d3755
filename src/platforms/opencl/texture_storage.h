#pragma once

#include <CL/cl.h>

#include <string>

namespace vantrell::opencl {

// What stores a texture on a device: an OpenCL image, or a buffer holding a
// VNTR_TextureHeader and the texels (framework/shaders/shared/texture_header.h), which PoCL
// reads and writes with plain loads and stores.
enum class TextureStorage { kImage, kBuffer };

// Buffers on a device whose own CL_DEVICE_TYPE is CPU, images elsewhere.
// VANTRELL_OPENCL_TEXTURES=image or =buffer forces either on every device (read once per
// process); any other value throws std::runtime_error.
TextureStorage texture_storage(cl_device_id device);

// The program build option of a storage ("-DVNTR_TEX_BUFFERS" for buffers).
std::string storage_build_option(TextureStorage storage);

}  // namespace vantrell::opencl
