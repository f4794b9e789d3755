/*
 * Wraps the host's clips and images in C++ objects that work through property sets. While an
 * effect is described, a descriptor passes clip settings straight on to its property set. On an
 * instance, a clip asks its property set again on each query, whereas an image reads its
 * properties once, at construction. Fetching hands the caller an owned image, and destroying that
 * image gives it back to the host.
 */
#include "ofx/support/clip.h"

#include "ofx/support/exceptions.h"
#include "ofx/support/suites.h"

namespace OFX {

ClipDescriptor::ClipDescriptor(std::string name, OfxPropertySetHandle properties)
    : name_(std::move(name)), properties_(properties) {}

void ClipDescriptor::addSupportedComponent(PixelComponentEnum components) {
  properties_.appendString(kOfxImageEffectPropSupportedComponents, pixelComponentName(components));
}

void ClipDescriptor::setTemporalClipAccess(bool access) {
  properties_.setInt(kOfxImageEffectPropTemporalClipAccess, access ? 1 : 0);
}

void ClipDescriptor::setSupportsTiles(bool tiles) { properties_.setInt(kOfxImageEffectPropSupportsTiles, tiles ? 1 : 0); }

void ClipDescriptor::setIsMask(bool mask) { properties_.setInt(kOfxImageClipPropIsMask, mask ? 1 : 0); }

void ClipDescriptor::setOptional(bool optional) { properties_.setInt(kOfxImageClipPropOptional, optional ? 1 : 0); }

// Bounds arrive as x1, y1, x2, y2, so {0, 0, 1920, 1080} sets x2 to 1920 and y2 to 1080.
Image::Image(OfxPropertySetHandle properties) : properties_(properties) {
  data_ = properties_.getPointer(kOfxImagePropData);
  int* corners[] = {&bounds_.x1, &bounds_.y1, &bounds_.x2, &bounds_.y2};
  for (int i = 0; i < 4; ++i) *corners[i] = properties_.getInt(kOfxImagePropBounds, i);
  rowBytes_ = properties_.getInt(kOfxImagePropRowBytes);
  depth_ = bitDepthFromName(properties_.getString(kOfxImageEffectPropPixelDepth));
  components_ = pixelComponentFromName(properties_.getString(kOfxImageEffectPropComponents));
}

// Checks the suite pointer and drops the release status, because an exception must not leave a
// destructor.
Image::~Image() {
  if (const auto* suite = Private::suites().imageEffect) suite->clipReleaseImage(properties_.getHandle());
}

Clip::Clip(std::string name, OfxImageClipHandle handle, OfxPropertySetHandle properties)
    : name_(std::move(name)), handle_(handle), properties_(properties) {}

BitDepthEnum Clip::getPixelDepth() const {
  return bitDepthFromName(properties_.getString(kOfxImageEffectPropPixelDepth));
}

PixelComponentEnum Clip::getPixelComponents() const {
  return pixelComponentFromName(properties_.getString(kOfxImageEffectPropComponents));
}

bool Clip::isConnected() const { return properties_.getInt(kOfxImageClipPropConnected) != 0; }

std::unique_ptr<Image> Clip::fetchImage(double time) const {
  OfxPropertySetHandle image = nullptr;
  const OfxStatus status = Private::imageEffectSuite().clipGetImage(handle_, time, nullptr, &image);
  // Has to come before checkStatus, which would throw for this code.
  if (status == kOfxStatFailed) return nullptr;
  checkStatus(status);
  if (image == nullptr) return nullptr;
  // The image is released even when reading its properties fails.
  try {
    return std::make_unique<Image>(image);
  } catch (...) {
    // No Image was completed, so no destructor will run to release the handle.
    Private::imageEffectSuite().clipReleaseImage(image);
    throw;
  }
}

}  // namespace OFX
