/*
 * Works out pixel sizes from OFX depth and component names and allocates zeroed images to match.
 */
#include "tools/ofxhost/host_image.h"

#include "ofx/api/ofx_image_effect.h"

namespace vantrell::ofxhost {

int bytes_per_component(const std::string& depth) {
  if (depth == kOfxBitDepthByte) return 1;
  if (depth == kOfxBitDepthShort || depth == kOfxBitDepthHalf) return 2;
  if (depth == kOfxBitDepthFloat) return 4;
  return 0;
}

int component_count(const std::string& components) {
  if (components == kOfxImageComponentRGBA) return 4;
  if (components == kOfxImageComponentRGB) return 3;
  if (components == kOfxImageComponentAlpha) return 1;
  return 0;
}

HostImage HostImage::blank(const std::string& depth, const std::string& components, OfxRectI bounds,
                           int row_padding) {
  HostImage image{depth, components, bounds, {}, row_padding};
  // The last row is padded too: 4x2 float RGBA with padding 8 has rows of 4 * 16 + 8 = 72 bytes,
  // so 144 bytes in all.
  image.pixels.assign(image.row_bytes() * static_cast<size_t>(image.height()), 0);
  return image;
}

}  // namespace vantrell::ofxhost
