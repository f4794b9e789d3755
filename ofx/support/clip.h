#pragma once

#include <memory>
#include <string>

#include "ofx/api/ofx_image_effect.h"
#include "ofx/support/enums.h"
#include "ofx/support/property_set.h"

namespace OFX {

// A clip being described.
class ClipDescriptor {
 public:
  ClipDescriptor(std::string name, OfxPropertySetHandle properties);
  const std::string& getName() const { return name_; }
  const PropertySet& getPropertySet() const { return properties_; }

  void addSupportedComponent(PixelComponentEnum components);
  void setTemporalClipAccess(bool access);
  void setSupportsTiles(bool tiles);
  void setIsMask(bool mask);
  void setOptional(bool optional);

 private:
  std::string name_;
  PropertySet properties_;
};

// An image fetched from a clip; released to the host when destroyed.
class Image {
 public:
  explicit Image(OfxPropertySetHandle properties);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  const PropertySet& getPropertySet() const { return properties_; }
  // Host memory, or a device buffer when the render runs on a host GPU queue.
  void* getPixelData() const { return data_; }
  const OfxRectI& getBounds() const { return bounds_; }
  int getRowBytes() const { return rowBytes_; }
  BitDepthEnum getPixelDepth() const { return depth_; }
  PixelComponentEnum getPixelComponents() const { return components_; }

 private:
  PropertySet properties_;
  void* data_ = nullptr;
  OfxRectI bounds_{0, 0, 0, 0};
  int rowBytes_ = 0;
  BitDepthEnum depth_ = eBitDepthNone;
  PixelComponentEnum components_ = ePixelComponentNone;
};

// A clip of an effect instance.
class Clip {
 public:
  Clip(std::string name, OfxImageClipHandle handle, OfxPropertySetHandle properties);
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  const std::string& getName() const { return name_; }
  OfxImageClipHandle getHandle() const { return handle_; }
  const PropertySet& getPropertySet() const { return properties_; }
  BitDepthEnum getPixelDepth() const;
  PixelComponentEnum getPixelComponents() const;
  bool isConnected() const;

  // The clip's image at the time, or null when the host has none to give (kOfxStatFailed);
  // other failures raise as checkStatus does.
  std::unique_ptr<Image> fetchImage(double time) const;

 private:
  std::string name_;
  OfxImageClipHandle handle_;
  PropertySet properties_;
};

}  // namespace OFX
