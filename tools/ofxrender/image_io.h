#pragma once

#include <string>

#include "common/expected.h"
#include "tools/ofxhost/host_image.h"

namespace vantrell::ofxrender {

// Reads an 8/16-bit or float image (PNG, TIFF, EXR where the image library reads them)
// as a float RGBA host image, values scaled to 0..1 for integer files.
nonstd::expected<ofxhost::HostImage, std::string> read_image(const std::string& path);

// Writes a float RGBA host image: 16-bit for ".png", float for ".tif"/".tiff"/".exr".
nonstd::expected<void, std::string> write_image(const std::string& path, const ofxhost::HostImage& image);

}  // namespace vantrell::ofxrender
