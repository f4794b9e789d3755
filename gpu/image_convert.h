#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "common/error.h"

namespace vantrell::impl {

// Converts a decoded image (grey, BGR or BGRA of any supported depth) to RGBA pixels of
// the texture pixel format, with the samples scaled as impl::TextureInput::load describes.
Error convert_to_rgba(const cv::Mat& image, std::uint32_t pixel_format,
                      std::vector<std::uint8_t>& pixels);

}  // namespace vantrell::impl
