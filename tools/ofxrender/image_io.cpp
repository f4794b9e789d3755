#include "tools/ofxrender/image_io.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

#include "ofx/api/ofx_image_effect.h"

namespace vantrell::ofxrender {

using ofxhost::HostImage;

nonstd::expected<HostImage, std::string> read_image(const std::string& path) {
  cv::Mat file = cv::imread(path, cv::IMREAD_UNCHANGED);
  if (file.empty()) return nonstd::make_unexpected("cannot read image " + path);
  double scale = 1.0;
  if (file.depth() == CV_8U) scale = 1.0 / 255.0;
  if (file.depth() == CV_16U) scale = 1.0 / 65535.0;
  cv::Mat values;
  file.convertTo(values, CV_32F, scale);
  cv::Mat rgba;
  switch (values.channels()) {
    case 1: cv::cvtColor(values, rgba, cv::COLOR_GRAY2RGBA); break;
    case 3: cv::cvtColor(values, rgba, cv::COLOR_BGR2RGBA); break;
    case 4: cv::cvtColor(values, rgba, cv::COLOR_BGRA2RGBA); break;
    default: return nonstd::make_unexpected("unsupported channel count in " + path);
  }
  // OFX rows run bottom to top.
  cv::flip(rgba, rgba, 0);
  HostImage image = HostImage::blank(kOfxBitDepthFloat, kOfxImageComponentRGBA, OfxRectI{0, 0, rgba.cols, rgba.rows});
  for (int y = 0; y < rgba.rows; ++y) {
    std::memcpy(image.pixels.data() + y * image.row_bytes(), rgba.ptr(y), image.row_bytes());
  }
  return image;
}

nonstd::expected<void, std::string> write_image(const std::string& path, const HostImage& image) {
  if (image.depth != kOfxBitDepthFloat || image.components != kOfxImageComponentRGBA) {
    return nonstd::make_unexpected(std::string("only float RGBA output can be written"));
  }
  cv::Mat rgba(image.height(), image.width(), CV_32FC4);
  for (int y = 0; y < rgba.rows; ++y) {
    std::memcpy(rgba.ptr(y), image.pixels.data() + y * image.row_bytes(), image.row_bytes());
  }
  cv::flip(rgba, rgba, 0);
  cv::Mat bgra;
  cv::cvtColor(rgba, bgra, cv::COLOR_RGBA2BGRA);
  const bool png = path.ends_with(".png");
  if (png) bgra.convertTo(bgra, CV_16U, 65535.0);
  try {
    if (cv::imwrite(path, bgra)) return {};
  } catch (const cv::Exception& error) {
    return nonstd::make_unexpected("cannot write " + path + ": " + error.what());
  }
  return nonstd::make_unexpected("cannot write " + path);
}

}  // namespace vantrell::ofxrender
