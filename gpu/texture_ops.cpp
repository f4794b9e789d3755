/*
 * Implements the copies that crop, mirror and turn a texture. Each one works out the size of its
 * result, then copy_into_new allocates a texture of that size and runs a device function from the
 * old one to the new. The source is left as it was. Crop() reduces fractions to a pixel rectangle
 * and leaves the rest to CropPixels().
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

#include "gpu/arg_list.h"
#include "gpu/kernel.h"
#include "gpu/texture_holder.h"

namespace vantrell {
namespace {

// Runs a copying kernel from `source` into a new texture of the same description at the
// given size; the integer arguments are bound from index 2 on.
Texture copy_into_new(const Texture& source, const std::string& kernel_name,
                      std::uint64_t width, std::uint64_t height,
                      std::initializer_list<std::int32_t> arguments) {
  // Starting from the source's description carries over format, flags and label; only the size
  // changes.
  TextureDesc desc = source->get_desc();
  desc.width = width;
  desc.height = height;
  Texture destination = TextureHolder::Make(source->get_command_queue(), desc);
  Kernel kernel(source->get_command_queue(), kernel_name, source, destination);
  // The callback refers to `arguments` by reference, so the kernel has to run before this function
  // returns.
  kernel.set_setup_callback([&](CommandEncoder& encoder) {
    ArgList args(encoder, 2);
    for (const std::int32_t argument : arguments) args.i32(argument);
  });
  kernel.process();
  return destination;
}

void require(const Texture& texture, const char* operation) {
  if (!texture) throw std::runtime_error(std::string(operation) + ": no texture");
}

// The whole pixels that a fraction of `size` covers; NaN counts as 0.
std::int64_t pixels_of(std::uint64_t size, float fraction) {
  // Written as `fraction > 0` so that NaN fails the test and falls to 0; a clamp built the other
  // way round could let it through.
  const double f = fraction > 0.0f ? (fraction < 1.0f ? fraction : 1.0f) : 0.0f;
  return static_cast<std::int64_t>(std::floor(static_cast<double>(size) * f));
}

}  // namespace

Texture TextureHolder::Crop(const Texture& texture, float left, float right, float top,
                            float bottom) {
  require(texture, "Crop");
  const auto w = static_cast<std::int64_t>(texture->get_width());
  const auto h = static_cast<std::int64_t>(texture->get_height());
  // All four fractions apply to the full size, not to what another side has left: a width of 101
  // with left 0.25 and right 0.5 loses 25 and 50 columns and keeps 26.
  const std::int64_t x0 = pixels_of(texture->get_width(), left);
  const std::int64_t y0 = pixels_of(texture->get_height(), top);
  const std::int64_t width = w - x0 - pixels_of(texture->get_width(), right);
  const std::int64_t height = h - y0 - pixels_of(texture->get_height(), bottom);
  // Signed arithmetic matters here: left and right of 0.75 on 100 columns give -50, which would
  // wrap to a huge width if unsigned.
  if (width <= 0 || height <= 0) return nullptr;
  return CropPixels(texture, static_cast<std::uint64_t>(x0), static_cast<std::uint64_t>(y0),
                    static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
}

Texture TextureHolder::CropPixels(const Texture& texture, std::uint64_t x, std::uint64_t y,
                                  std::uint64_t width, std::uint64_t height) {
  require(texture, "Crop");
  // Must come before the subtractions below, which are unsigned and would wrap for a corner
  // outside the texture.
  if (x >= texture->get_width() || y >= texture->get_height()) return nullptr;
  // Cuts the rectangle at the far edge: 20 columns asked for at x = 90 of 100 become 10.
  width = std::min(width, texture->get_width() - x);
  height = std::min(height, texture->get_height() - y);
  if (width == 0 || height == 0) return nullptr;
  return copy_into_new(texture, kCropKernel, width, height,
                       {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
}

Texture TextureHolder::Flip(const Texture& texture, FlipMode mode) {
  require(texture, "Flip");
  return copy_into_new(texture, kFlipKernel, texture->get_width(), texture->get_height(),
                       {static_cast<std::int32_t>(mode)});
}

Texture TextureHolder::Rotate90(const Texture& texture, int mode) {
  require(texture, "Rotate90");
  // Only a real turn swaps the sides: 640 x 480 becomes 480 x 640 for modes 1 and 2, and stays 640
  // x 480 otherwise.
  const bool turned = mode == 1 || mode == 2;
  return copy_into_new(texture, kRotate90Kernel,
                       turned ? texture->get_height() : texture->get_width(),
                       turned ? texture->get_width() : texture->get_height(), {mode});
}

}  // namespace vantrell
