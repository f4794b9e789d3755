#include "gpu/image_convert.h"

#include <opencv2/imgproc.hpp>

#include "gpu/texture_desc.h"

namespace vantrell::impl {
namespace {

// The factor that maps a sample of the depth to a float, or 0 for a depth not taken.
double sample_scale(int depth) {
  switch (depth) {
    case CV_8U: return 1.0 / 256.0;
    case CV_16U: return 1.0 / 65536.0;
    case CV_32S: return 1.0 / 16777216.0;
    case CV_32F:
    case CV_64F: return 1.0;
    default: return 0.0;
  }
}

// The OpenCV depth of a pixel format and the float value of its full scale.
bool target_of(std::uint32_t pixel_format, int& depth, double& full_scale) {
  switch (pixel_format) {
    case kPixelFloat:
    case kPixelFloatFull: depth = CV_32F; full_scale = 1.0; return true;
    case kPixelUInt8: depth = CV_8U; full_scale = 256.0; return true;
    case kPixelUInt16: depth = CV_16U; full_scale = 65536.0; return true;
    default: return false;
  }
}

int rgba_conversion(int channels) {
  switch (channels) {
    case 1: return cv::COLOR_GRAY2RGBA;
    case 3: return cv::COLOR_BGR2RGBA;
    default: return cv::COLOR_BGRA2RGBA;
  }
}

}  // namespace

Error convert_to_rgba(const cv::Mat& image, std::uint32_t pixel_format,
                      std::vector<std::uint8_t>& pixels) {
  pixels.clear();
  const double scale = sample_scale(image.depth());
  if (scale == 0.0) return Error(300, "Image pixel depth is not supported");
  const int channels = image.channels();
  if (channels != 1 && channels != 3 && channels != 4) {
    return Error(300, "Image channels depth is not supported");
  }
  int depth = 0;
  double full_scale = 0.0;
  if (!target_of(pixel_format, depth, full_scale)) return Error(300, "");

  cv::Mat samples;
  image.convertTo(samples, depth, scale * full_scale);
  cv::Mat rgba;
  cv::cvtColor(samples, rgba, rgba_conversion(channels));
  if (!rgba.isContinuous()) rgba = rgba.clone();
  const auto* begin = rgba.ptr<std::uint8_t>();
  pixels.assign(begin, begin + rgba.total() * rgba.elemSize());
  return {};
}

}  // namespace vantrell::impl
