/*
 * Converts between a colour cube and the square PNG image that stores it, and builds the cube that
 * maps each colour to itself. Cube entries and image texels share one order, row by row, so entry
 * i is texel i in both directions. A cube of level 2 has 4 steps per edge, and its 64 entries fill
 * an image of 8 × 8. Input of the wrong size or format throws std::invalid_argument.
 */
#include "src/profile_files/writer/lut_image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "framework/shaders/shared/square_lut.h"

namespace vantrell::profile_writer {
namespace {

std::uint16_t to_unorm16(float x) {
  // The scale is 65536, so 0.5 becomes exactly 32768, while 1.0 gives 65536 and is clamped to
  // 65535. Clamping comes before the cast because converting an out-of-range double to an integer
  // is undefined.
  const double v = std::round(static_cast<double>(x) * 65536.0);
  return static_cast<std::uint16_t>(std::clamp(v, 0.0, 65535.0));
}

// The level L (at least 2) whose L³ is the width, or 0.
std::uint32_t level_of_width(int width) {
  const vntr_int level = vntr_square_lut_level(width);
  // Level 1 is turned into 0 as well, so callers need to test for just one value.
  return level >= 2 ? static_cast<std::uint32_t>(level) : 0;
}

}  // namespace

LutCube identity_cube(std::uint32_t level) {
  if (level < 2) throw std::invalid_argument("the LUT level must be at least 2");
  LutCube cube{level, {}};
  const std::uint32_t n = cube.size();
  const std::uint32_t count = n * n * n;
  cube.entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto index = static_cast<vntr_int>(i), edge = static_cast<vntr_int>(n);
    // Maps grid steps to 0 to 1: with n = 4, step 3 becomes 1.0 and step 1 about 0.333. The
    // minimum level keeps n - 1 above zero.
    const auto scale = 1.0f / static_cast<float>(n - 1);
    cube.entries.push_back({static_cast<float>(vntr_square_lut_red(index, edge)) * scale,
                            static_cast<float>(vntr_square_lut_green(index, edge)) * scale,
                            static_cast<float>(vntr_square_lut_blue(index, edge)) * scale});
  }
  return cube;
}

Bytes encode_lut_image(const LutCube& cube) {
  const std::uint32_t n = cube.size();
  // The product is widened to size_t first, so a large edge can't wrap in 32 bits and match by
  // accident.
  if (cube.level < 2 || cube.entries.size() != static_cast<std::size_t>(n) * n * n) {
    throw std::invalid_argument("the cube does not hold N³ entries");
  }
  const int width = vntr_square_lut_width(static_cast<vntr_int>(cube.level));
  cv::Mat image(width, width, CV_16UC4);
  // A newly allocated cv::Mat has no gaps between its rows, so one pointer can run through the
  // whole image. At a width of 8, entry 10 lands in row 1, column 2.
  auto* texels = image.ptr<cv::Vec<std::uint16_t, 4>>();
  for (std::size_t i = 0; i < cube.entries.size(); ++i) {
    const auto& [r, g, b] = cube.entries[i];
    texels[i] = {to_unorm16(b), to_unorm16(g), to_unorm16(r), 65535};  // OpenCV keeps BGRA
  }
  std::vector<std::uint8_t> png;
  if (!cv::imencode(".png", image, png)) throw std::runtime_error("the LUT image could not be encoded");
  return png;
}

LutCube decode_lut_image(std::span<const std::uint8_t> png) {
  // This header only wraps the caller's bytes without copying them; the cast is needed because
  // cv::Mat takes a pointer to non-const data.
  const cv::Mat encoded(1, static_cast<int>(png.size()), CV_8UC1, const_cast<std::uint8_t*>(png.data()));
  // IMREAD_UNCHANGED keeps the 16-bit depth, which the default mode would reduce to 8 bits.
  cv::Mat image = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
  const std::uint32_t level = image.empty() || image.rows != image.cols ? 0 : level_of_width(image.cols);
  const int channels = image.empty() ? 0 : image.channels();
  if (level == 0 || (channels != 3 && channels != 4) ||
      (image.depth() != CV_8U && image.depth() != CV_16U)) {
    throw std::invalid_argument("not a square LUT image (8 or 16-bit RGB(A), L³ × L³)");
  }
  // 16-bit values are divided by 65536 to mirror to_unorm16, so 32768 returns as exactly 0.5 and
  // 65535 as slightly less than 1. 8-bit values use 255, so their maximum is 1.0.
  const double scale = image.depth() == CV_16U ? 1.0 / 65536.0 : 1.0 / 255.0;
  cv::Mat values;
  image.convertTo(values, CV_MAKETYPE(CV_64F, channels), scale);
  LutCube cube{level, {}};
  cube.entries.reserve(values.total());
  for (int y = 0; y < values.rows; ++y) {
    const auto* row = values.ptr<double>(y);
    for (int x = 0; x < values.cols; ++x) {
      // The step is 3 or 4 values per texel; a fourth one, alpha, is passed over.
      const double* bgr = row + x * channels;
      cube.entries.push_back({static_cast<float>(bgr[2]), static_cast<float>(bgr[1]), static_cast<float>(bgr[0])});
    }
  }
  return cube;
}

}  // namespace vantrell::profile_writer
