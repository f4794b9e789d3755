#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ofx/api/ofx_core.h"

namespace vantrell::ofxhost {

// Bytes of one component for an OFX pixel depth; 0 for none or an unknown depth.
int bytes_per_component(const std::string& depth);
// Components per pixel for an OFX components value; 0 for none or an unknown value.
int component_count(const std::string& components);

// An image in host memory: rows of pixels, bottom row first as OFX lays them out, each row
// `row_padding` bytes longer than its pixels (a negative padding makes rows too short).
struct HostImage {
  std::string depth = kOfxBitDepthFloat;
  std::string components = "OfxImageComponentRGBA";
  OfxRectI bounds{0, 0, 0, 0};
  std::vector<unsigned char> pixels;
  int row_padding = 0;

  // A zero-filled image.
  static HostImage blank(const std::string& depth, const std::string& components, OfxRectI bounds,
                         int row_padding = 0);
  int width() const { return bounds.x2 - bounds.x1; }
  int height() const { return bounds.y2 - bounds.y1; }
  int bytes_per_pixel() const { return bytes_per_component(depth) * component_count(components); }
  size_t row_bytes() const {
    return static_cast<size_t>(static_cast<long>(width()) * bytes_per_pixel() + row_padding);
  }
};

}  // namespace vantrell::ofxhost
