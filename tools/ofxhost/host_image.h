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

// An image in host memory: rows of packed pixels, bottom row first as OFX lays them out.
struct HostImage {
  std::string depth = kOfxBitDepthFloat;
  std::string components = "OfxImageComponentRGBA";
  OfxRectI bounds{0, 0, 0, 0};
  std::vector<unsigned char> pixels;

  // A zero-filled image.
  static HostImage blank(const std::string& depth, const std::string& components, OfxRectI bounds);
  int width() const { return bounds.x2 - bounds.x1; }
  int height() const { return bounds.y2 - bounds.y1; }
  int bytes_per_pixel() const { return bytes_per_component(depth) * component_count(components); }
  size_t row_bytes() const { return static_cast<size_t>(width()) * bytes_per_pixel(); }
};

}  // namespace vantrell::ofxhost
