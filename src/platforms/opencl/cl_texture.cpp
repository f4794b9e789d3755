/*
 * Creates textures in device memory and moves their texels to and from the host, hiding whether
 * the device stores them as images or as plain buffers with a header in front. The constructor
 * validates the description, builds a pool key from it, takes memory from the pool or creates it,
 * then uploads the initial texels. Later write() and read() branch on the storage chosen at
 * construction, and the destructor hands the memory back under the same key. Failed creations and
 * transfers go through throw_allocation_error(), so a shortage surfaces as a memory exception at
 * either point.
 */
#include "src/platforms/opencl/cl_texture.h"

#include <source_location>
#include <stdexcept>
#include <string>

#include "framework/shaders/shared/texture_header.h"
#include "gpu/memory_exception.h"
#include "src/platforms/opencl/cl_buffer.h"
#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/cl_error.h"

namespace vantrell::opencl {
namespace {

// A break leads to the size error below the switch: a 1D texture of 64x2x1 is refused there, while
// a 3D texture may have any height and depth. The constructor also calls this just for its
// exceptions.
cl_mem_object_type image_type(const TextureDesc& desc) {
  switch (desc.type) {
    case kTexture1D:
      if (desc.height != 1 || desc.depth != 1) break;
      return CL_MEM_OBJECT_IMAGE1D;
    case kTexture2D:
      if (desc.depth != 1) break;
      return CL_MEM_OBJECT_IMAGE2D;
    case kTexture3D: return CL_MEM_OBJECT_IMAGE3D;
    default: throw std::runtime_error("Unknown texture type " + std::to_string(desc.type));
  }
  throw std::runtime_error("Texture size " + std::to_string(desc.width) + "x" +
                           std::to_string(desc.height) + "x" + std::to_string(desc.depth) +
                           " does not fit texture type " + std::to_string(desc.type));
}

// Rejects sizes the device cannot hold as std::runtime_error, and textures larger than its
// largest allocation as texture::memory_exception.
void check_size(const TextureDesc& desc, cl_device_id device) {
  // Zero is refused first because the maximum test below would let it pass.
  if (desc.width == 0 || desc.height == 0 || desc.depth == 0) {
    throw std::runtime_error("Invalid texture size " + std::to_string(desc.width) + "x" +
                             std::to_string(desc.height) + "x" + std::to_string(desc.depth));
  }
  const LaunchSize max = max_image_size(device, desc.type);
  if (desc.width > max.width || desc.height > max.height || desc.depth > max.depth) {
    throw std::runtime_error("Texture size " + std::to_string(desc.width) + "x" +
                             std::to_string(desc.height) + "x" + std::to_string(desc.depth) +
                             " exceeds the device's maximum " + std::to_string(max.width) + "x" +
                             std::to_string(max.height) + "x" + std::to_string(max.depth));
  }
  // A texture can fit the limits of each side and still be too large in bytes for one allocation.
  // This is reported as a memory exception, like a failed creation, so callers handle both alike.
  const auto largest = device_value<cl_ulong>(device, CL_DEVICE_MAX_MEM_ALLOC_SIZE);
  if (desc.length() > largest) {
    throw texture::memory_exception("Texture of " + std::to_string(desc.length()) +
                                    " bytes exceeds the device's largest allocation of " +
                                    std::to_string(largest) + " bytes; " + memory_report(device));
  }
}

// Transfers can also run out of memory, since a driver may delay the real allocation until first
// use. The default location is that of the calling line.
void check_transfer(cl_int code, const char* call, cl_command_queue queue,
                    const std::source_location& where = std::source_location::current()) {
  if (code != CL_SUCCESS) throw_allocation_error(code, call, device_of(queue), where);
}

std::size_t texel_bytes(const TextureDesc& desc) {
  return desc.channels * desc.bytes_per_channel();
}

// Describes the packed texels that follow the header in a buffer. Pitch and slice count texels,
// not bytes: 64x32 gives pitch 64 and slice 2048.
VNTR_TextureHeader texture_header(const TextureDesc& desc) {
  VNTR_TextureHeader header{};
  header.width = static_cast<vntr_int>(desc.width);
  header.height = static_cast<vntr_int>(desc.height);
  header.depth = static_cast<vntr_int>(desc.depth);
  header.pitch = header.width;
  header.slice = header.width * header.height;
  header.channels = static_cast<vntr_int>(desc.channels);
  // Deriving the format from image_format() keeps both storages in agreement about a description.
  // The default case is CL_FLOAT, the one other type that function returns.
  switch (image_format(desc).image_channel_data_type) {
    case CL_HALF_FLOAT: header.format = kVntrTexelHalf; break;
    case CL_UNORM_INT8: header.format = kVntrTexelUnorm8; break;
    case CL_UNORM_INT16: header.format = kVntrTexelUnorm16; break;
    case CL_UNSIGNED_INT32: header.format = kVntrTexelUInt32; break;
    default: header.format = kVntrTexelFloat;
  }
  return header;
}

}  // namespace

// OpenCL bounds the width of a 1D image by the 2D maximum. A type that is neither 1D nor 3D gets
// the 2D limits.
LaunchSize max_image_size(cl_device_id device, std::uint32_t type) {
  if (type == kTexture3D) {
    return {device_value<std::size_t>(device, CL_DEVICE_IMAGE3D_MAX_WIDTH),
            device_value<std::size_t>(device, CL_DEVICE_IMAGE3D_MAX_HEIGHT),
            device_value<std::size_t>(device, CL_DEVICE_IMAGE3D_MAX_DEPTH)};
  }
  const std::size_t width = device_value<std::size_t>(device, CL_DEVICE_IMAGE2D_MAX_WIDTH);
  if (type == kTexture1D) return {width, 1, 1};
  return {width, device_value<std::size_t>(device, CL_DEVICE_IMAGE2D_MAX_HEIGHT), 1};
}

cl_image_format image_format(const TextureDesc& desc) {
  cl_image_format format{};
  switch (desc.channels) {
    case 1: format.image_channel_order = CL_R; break;
    case 4: format.image_channel_order = CL_RGBA; break;
    default:
      throw std::runtime_error("Unsupported texture channel count " +
                               std::to_string(desc.channels));
  }
  switch (desc.pixel_format) {
    // `half` matters for this pixel format alone; kPixelFloatFull stays 32-bit whatever it says.
    case kPixelFloat: format.image_channel_data_type = desc.half ? CL_HALF_FLOAT : CL_FLOAT; break;
    case kPixelFloatFull: format.image_channel_data_type = CL_FLOAT; break;
    case kPixelUInt8: format.image_channel_data_type = CL_UNORM_INT8; break;
    case kPixelUInt16: format.image_channel_data_type = CL_UNORM_INT16; break;
    case kPixelUInt32: format.image_channel_data_type = CL_UNSIGNED_INT32; break;
    default: throw std::runtime_error("Unknown pixel format " + std::to_string(desc.pixel_format));
  }
  return format;
}

ClTexture::ClTexture(QueueHandle queue, const TextureDesc& desc, const void* initial,
                     bool initial_on_device, std::shared_ptr<MemoryPool> pool)
    : TextureHolder(queue, desc),
      storage_(texture_storage(device_of(cl_queue()))),
      pool_(std::move(pool)) {
  // Both results are dropped: the calls reject a bad type, shape or format before any memory is
  // asked for. image_type() must come before check_size(), whose limits depend on a known type.
  image_type(desc);
  image_format(desc);
  check_size(desc, device_of(cl_queue()));
  const bool buffer = storage_ == TextureStorage::kBuffer;
  // Objects with equal keys are interchangeable, so everything that shapes the memory or its
  // header must be in here. A 64x32 2D image starts "i1:64x32x1:", and the same texture stored as
  // a buffer starts "t1:". A new field in the description that affects creation has to be added.
  key_ = std::string(buffer ? "t" : "i") + std::to_string(desc.type) + ":" +
         std::to_string(desc.width) + "x" + std::to_string(desc.height) + "x" +
         std::to_string(desc.depth) + ":" + std::to_string(desc.channels) + ":" +
         std::to_string(desc.pixel_format) + ":" + std::to_string(desc.half) + ":" +
         std::to_string(desc.mem_flags);
  const MemoryPool::Create create = [&](cl_int& code) {
    return buffer ? make_buffer(code) : make_image(code);
  };
  cl_int code = CL_SUCCESS;
  image_ = acquire_from(pool_.get(), key_, desc.length(), create, code);
  if (code != CL_SUCCESS) {
    throw_allocation_error(code, buffer ? "clCreateBuffer" : "clCreateImage",
                           device_of(cl_queue()), std::source_location::current());
  }
  // Without initial data the texels are undefined, and reused memory may still hold those of an
  // earlier texture.
  if (!initial) return;
  try {
    if (initial_on_device) {
      const auto source = static_cast<cl_mem>(const_cast<void*>(initial));
      if (buffer) {
        // The copy starts past the header, which stays as make_buffer() wrote it. It is only
        // enqueued, so the constructor may return before it has run; the source needs
        // desc.length() bytes.
        check_transfer(clEnqueueCopyBuffer(cl_queue(), source, image_, 0, kVntrTextureDataOffset,
                                           desc.length(), 0, nullptr, nullptr),
                       "clEnqueueCopyBuffer", cl_queue());
        return;
      }
      const std::size_t origin[3] = {0, 0, 0};
      const std::size_t region[3] = {desc.width, desc.height, desc.depth};
      check_transfer(clEnqueueCopyBufferToImage(cl_queue(), source, image_, 0, origin, region, 0,
                                                nullptr, nullptr),
                     "clEnqueueCopyBufferToImage", cl_queue());
    } else {
      write(initial, 0);
    }
  } catch (...) {
    // The destructor does not run when a constructor throws, so the memory must be given back
    // here.
    release();
    throw;
  }
}

cl_mem ClTexture::make_image(cl_int& code) const {
  const cl_mem_object_type type = image_type(desc_);
  const cl_image_format format = image_format(desc_);
  // Zeroed so that both pitches are 0, as OpenCL requires when no host pointer is given.
  // Dimensions the type lacks are passed as 0 too, although the description holds 1 for them.
  cl_image_desc image{};
  image.image_type = type;
  image.image_width = desc_.width;
  image.image_height = type == CL_MEM_OBJECT_IMAGE1D ? 0 : desc_.height;
  image.image_depth = type == CL_MEM_OBJECT_IMAGE3D ? desc_.depth : 0;
  return clCreateImage(context_of(cl_queue()), access_flags(desc_.mem_flags), &format, &image,
                       nullptr, &code);
}

// Kernels read the shape from the header, so it is written once at creation. A buffer reused from
// the pool needs no new one, because the key fixes every value the header is made from.
cl_mem ClTexture::make_buffer(cl_int& code) const {
  const cl_mem mem = clCreateBuffer(context_of(cl_queue()), CL_MEM_READ_WRITE,
                                    kVntrTextureDataOffset + desc_.length(), nullptr, &code);
  if (code != CL_SUCCESS) return nullptr;
  const VNTR_TextureHeader header = texture_header(desc_);
  // Blocking, because the header is a local variable. If the write fails the new buffer is
  // released and its code returned, so the pool sees an ordinary failed creation.
  code = clEnqueueWriteBuffer(cl_queue(), mem, CL_TRUE, 0, sizeof header, &header, 0, nullptr,
                              nullptr);
  if (code == CL_SUCCESS) return mem;
  clReleaseMemObject(mem);
  return nullptr;
}

void ClTexture::release() { release_to(pool_.get(), key_, desc_.length(), image_); }

ClTexture::~ClTexture() { release(); }

// A 1D texture is a single row, so the distance between rows has no use.
std::size_t ClTexture::row_pitch(std::size_t row_bytes) const {
  return desc_.type == kTexture1D ? 0 : row_bytes;
}

// OpenCL wants 0 here for 1D and 2D images. For 3D, rows of 256 bytes and height 16 give 4096; a
// `row_bytes` of 0 stays 0, which means packed.
std::size_t ClTexture::slice_pitch(std::size_t row_bytes) const {
  return desc_.type == kTexture3D ? row_bytes * desc_.height : 0;
}

// Both storages use blocking transfers, so `host` may be changed or freed on return. It must hold
// the whole texture, as there are no partial updates.
void ClTexture::write(const void* host, std::size_t row_bytes) {
  if (storage_ == TextureStorage::kBuffer) {
    write_buffer(host, row_bytes);
    return;
  }
  const std::size_t origin[3] = {0, 0, 0};
  const std::size_t region[3] = {desc_.width, desc_.height, desc_.depth};
  check_transfer(
      clEnqueueWriteImage(cl_queue(), image_, CL_TRUE, origin, region, row_pitch(row_bytes),
                          slice_pitch(row_bytes), host, 0, nullptr, nullptr),
      "clEnqueueWriteImage", cl_queue());
}

void ClTexture::read(void* host, std::size_t row_bytes) const {
  if (storage_ == TextureStorage::kBuffer) {
    read_buffer(host, row_bytes);
    return;
  }
  const std::size_t origin[3] = {0, 0, 0};
  const std::size_t region[3] = {desc_.width, desc_.height, desc_.depth};
  check_transfer(
      clEnqueueReadImage(cl_queue(), image_, CL_TRUE, origin, region, row_pitch(row_bytes),
                         slice_pitch(row_bytes), host, 0, nullptr, nullptr),
      "clEnqueueReadImage", cl_queue());
}

// The texels as a rectangle of rows; host rows `row_bytes` apart (0: packed).
struct TexelRect {
  // Members are initialised in this order and the later ones read the earlier: slice needs row,
  // row needs region. Reordering them would use unset values.
  std::size_t buffer_origin[3];
  std::size_t host_origin[3] = {0, 0, 0};
  std::size_t region[3];
  std::size_t row, slice, host_row, host_slice;

  // Widths and pitches are in bytes, heights and depths in rows and slices. A 10x4x2 texture with
  // 8-byte texels has row 80 and slice 320; with `row_bytes` 96 the host slice is 384.
  TexelRect(const TextureDesc& desc, std::size_t row_bytes)
      : buffer_origin{kVntrTextureDataOffset, 0, 0},
        region{desc.width * texel_bytes(desc), desc.height, desc.depth},
        row(region[0]),
        slice(row * desc.height),
        host_row(row_bytes ? row_bytes : row),
        host_slice(host_row * desc.height) {}
};

void ClTexture::write_buffer(const void* host, std::size_t row_bytes) {
  const TexelRect r(desc_, row_bytes);
  check_transfer(clEnqueueWriteBufferRect(cl_queue(), image_, CL_TRUE, r.buffer_origin,
                                          r.host_origin, r.region, r.row, r.slice, r.host_row,
                                          r.host_slice, host, 0, nullptr, nullptr),
                 "clEnqueueWriteBufferRect", cl_queue());
}

void ClTexture::read_buffer(void* host, std::size_t row_bytes) const {
  const TexelRect r(desc_, row_bytes);
  check_transfer(clEnqueueReadBufferRect(cl_queue(), image_, CL_TRUE, r.buffer_origin,
                                         r.host_origin, r.region, r.row, r.slice, r.host_row,
                                         r.host_slice, host, 0, nullptr, nullptr),
                 "clEnqueueReadBufferRect", cl_queue());
}

}  // namespace vantrell::opencl
