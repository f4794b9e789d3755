/*
 * Turns the bytes of an encoded PNG into a 2D texture. The header is checked by hand before OpenCV
 * decodes anything, the decoded image is converted to RGBA in the requested pixel format, and the
 * result is uploaded. The decoding step works on host memory alone; the command class around it
 * adds the texture.
 */
#include "gpu/texture_input.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <iterator>

#include <opencv2/imgcodecs.hpp>

#include "common/defaults.h"
#include "gpu/image_convert.h"

namespace vantrell {
namespace impl {
namespace {

// PNG stores its integers with the high byte first: 0, 0, 4, 0 gives 1024. Each byte is widened
// before the shift so that a high top byte does not overflow a signed int.
std::uint32_t big_endian32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
         std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

// Whether the bytes start with the PNG signature and an IHDR chunk whose size is within
// the limit; nothing else reaches a decoder.
bool acceptable_png(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::uint8_t kHead[] = {0x89, 'P', 'N',  'G', '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,    13,  'I',  'H',  'D',  'R'};
  constexpr std::size_t kHeadSize = sizeof kHead + 8;  // then width and height
  // The size test comes first because the comparison and both reads below need these 24 bytes: 16
  // fixed ones, then 4 each for width and height.
  if (bytes.size() < kHeadSize || !std::equal(std::begin(kHead), std::end(kHead), bytes.begin())) {
    return false;
  }
  const std::uint32_t width = big_endian32(&bytes[sizeof kHead]);
  const std::uint32_t height = big_endian32(&bytes[sizeof kHead + 4]);
  return width > 0 && height > 0 && width <= TextureInput::kMaxSide &&
         height <= TextureInput::kMaxSide;
}

}  // namespace

Error TextureInput::load(const std::vector<std::uint8_t>& bytes, std::uint32_t pixel_format,
                         std::vector<std::uint8_t>& pixels, int& width, int& height,
                         int& channels) {
  // Cleared up front so that the early returns leave empty outputs.
  pixels.clear();
  width = height = channels = 0;
  const Error undecodable(400, "Image could not be decoded");
  // The length becomes a cv::Mat column count, which is an int.
  if (bytes.size() > INT_MAX || !acceptable_png(bytes)) return undecodable;
  try {
    // The matrix wraps the caller's bytes without copying them. The const_cast is needed only
    // because the constructor takes a mutable pointer.
    const cv::Mat encoded(1, static_cast<int>(bytes.size()), CV_8U,
                          const_cast<std::uint8_t*>(bytes.data()));
    const cv::Mat image = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
    // The header was only a claim, so the size is tested again on the decoded image.
    if (image.empty() || image.dims != 2 || image.cols > int(kMaxSide) || image.rows > int(kMaxSide)) {
      return undecodable;
    }
    if (Error error = convert_to_rgba(image, pixel_format, pixels)) return error;
    width = image.cols;
    height = image.rows;
    channels = 4;
    return {};
  } catch (const std::exception& e) {
    // The conversion may have filled part of the pixels before throwing. The size is still 0, as
    // it is set only after a successful conversion.
    pixels.clear();
    return Error(400, e.what());
  }
}

}  // namespace impl

TextureInput::TextureInput(QueueHandle queue, int pixel_format)
    : Command(queue, kDefaultWaitCompleted), pixel_format_(static_cast<std::uint32_t>(pixel_format)) {}

Error TextureInput::load(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  int channels = 0;
  if (Error error = impl::TextureInput::load(bytes, pixel_format_, pixels, width, height, channels)) {
    return error;
  }
  // Assigned only once the new texture exists, so an error above or an exception from Make()
  // leaves the earlier texture in place.
  texture_ = TextureHolder::Make(
      get_command_queue(),
      make_texture_desc_2d(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                           pixel_format_),
      pixels.data());
  return {};
}

}  // namespace vantrell
