/*
 * Builds colour tables as textures and publishes each through set_lut, which stores texture, type
 * and edge length together. Tables come from float entries in memory, a decoded square image, a
 * kernel that fills an identity cube, or a kernel that turns a square table into a cube. The two
 * loaders start empty and report bad input as an Error, while the kernel-built tables are filled
 * during construction.
 */
#include "gpu/clut.h"

#include <stdexcept>

#include "framework/shaders/shared/square_lut.h"
#include "gpu/arg_list.h"
#include "gpu/kernel.h"
#include "gpu/texture_input.h"

namespace vantrell {
namespace {

// The edge length goes on all three axes, so a size of 33 describes 33 x 33 x 33 = 35937 entries.
TextureDesc cube_desc(std::uint64_t size, std::uint32_t pixel_format) {
  TextureDesc desc;
  desc.width = desc.height = desc.depth = size;
  desc.pixel_format = pixel_format;
  desc.type = kTexture3D;
  return desc;
}

}  // namespace

CLut::CLut(QueueHandle queue, bool wait_completed, std::string library_path)
    : Command(queue, wait_completed), library_path_(std::move(library_path)) {}

void CLut::set_lut(Texture texture, int type, std::uint64_t size) {
  texture_ = std::move(texture);
  type_ = type;
  size_ = size;
}

CLutCubeInput::CLutCubeInput(QueueHandle queue) : CLut(queue) {}

Error CLutCubeInput::load(const float* rgba, std::size_t n) {
  if (!rgba || n == 0) return Error(300, "LUT has no entries");
  // The caller's array must hold 4 * n^3 floats, since only null and zero are checked here: n = 33
  // needs 143748.
  set_lut(TextureHolder::Make(get_command_queue(), cube_desc(n, kPixelFloatFull), rgba), kLut3D,
          n);
  return {};
}

CLut3DIdentity::CLut3DIdentity(QueueHandle queue, const Options& options, bool wait_completed,
                               const std::string& library_path)
    : CLut(queue, wait_completed, library_path) {
  Texture texture =
      TextureHolder::Make(queue, cube_desc(options.size, options.pixel_format));
  // The kernel takes no source texture, hence the null, and writes straight into the new cube.
  Kernel(queue, kName, nullptr, texture, wait_completed, library_path).process();
  set_lut(std::move(texture), kLut3D, options.size);
}

CLut3DIdentity::CLut3DIdentity(QueueHandle queue, std::uint64_t size, bool wait_completed,
                               const std::string& library_path)
    : CLut3DIdentity(queue, Options{size, kDefault3DPixelFormat}, wait_completed,
                     library_path) {}

CLutSquareInput::CLutSquareInput(QueueHandle queue) : CLut(queue) {}

Error CLutSquareInput::load(const std::vector<std::uint8_t>& bytes) {
  TextureInput input(get_command_queue(), kPixelFloatFull);
  if (Error error = input.load(bytes)) return error;
  const Texture texture = input.get_texture();
  // Zero marks an unsupported layout, and a non-square image gets it without asking the helper. A
  // 512 x 512 image is 8^3 pixels on a side and holds 262144 pixels, as many as a cube of edge 64
  // has entries. Returning before set_lut leaves any earlier table in place.
  const int level = texture->get_width() == texture->get_height()
                        ? vntr_square_lut_level(static_cast<int>(texture->get_width()))
                        : 0;
  if (level == 0) return Error(300, "LUT image size is not supported");
  set_lut(texture, kLut2D, static_cast<std::uint64_t>(vntr_square_lut_cube(level)));
  return {};
}

CLutTransform::CLutTransform(QueueHandle queue, const CLut& source, int target_type,
                             std::uint64_t target_size, const StreamSpace* space,
                             std::int32_t kind, bool wait_completed,
                             const std::string& library_path)
    : CLut(queue, wait_completed, library_path), space_(space), kind_(kind) {
  if (!source.get_texture()) throw std::runtime_error("CLutTransform: the source LUT is empty");
  if (source.get_lut_type() != kLut2D || target_type != kLut3D) {
    throw std::runtime_error("CLutTransform: no conversion from LUT type " +
                             std::to_string(source.get_lut_type()) + " to type " +
                             std::to_string(target_type));
  }
  // A target size of 0 keeps the source's edge length; with a source of 64, a target of 0 gives 64
  // and a target of 33 gives 33.
  const std::uint64_t size = target_size ? target_size : source.get_lut_size();
  Texture texture = TextureHolder::Make(queue, cube_desc(size, kDefault3DPixelFormat));
  Kernel kernel(queue, kName, source.get_texture(), texture, wait_completed, library_path);
  kernel.set_setup_callback([&](CommandEncoder& encoder) {
    // The kernel is told the source's edge length, not the target's, because it describes how the
    // square table is laid out.
    ArgList(encoder, 2).i32(static_cast<std::int32_t>(source.get_lut_size()));
  });
  kernel.process();
  set_lut(std::move(texture), kLut3D, size);
}

}  // namespace vantrell
