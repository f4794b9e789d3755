#pragma once

#include <opencv2/core.hpp>

#include <string>

#include "common/expected.h"
#include "tools/ofxhost/host_image.h"

namespace vantrell::ofxrender {

// Reads an 8/16-bit or float image (PNG, TIFF, EXR where the image library reads them)
// as a float RGBA host image, values scaled to 0..1 for integer files. The pixel
// conversions run on all cores.
nonstd::expected<ofxhost::HostImage, std::string> read_image(const std::string& path);

// A float RGBA host image as the file at `path` stores it: BGRA rows top to bottom, 16-bit
// for ".png", float for ".tif"/".tiff"/".exr". Converted on all cores.
nonstd::expected<cv::Mat, std::string> file_pixels(const std::string& path, const ofxhost::HostImage& image);
// Encodes the pixels of file_pixels into the file.
nonstd::expected<void, std::string> write_file(const std::string& path, const cv::Mat& pixels);

}  // namespace vantrell::ofxrender
