#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

namespace vantrell::testing {

// The image encoded in the format of the extension (".png", ".tiff").
inline std::vector<std::uint8_t> encode(const cv::Mat& image, const std::string& ext = ".png") {
  std::vector<std::uint8_t> bytes;
  if (!cv::imencode(ext, image, bytes)) throw std::runtime_error("cannot encode " + ext);
  return bytes;
}

}  // namespace vantrell::testing
