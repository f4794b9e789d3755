#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/expected.h"
#include "ofx/api/ofx_image_effect.h"
#include "tools/ofxhost/host_image.h"
#include "tools/ofxhost/param.h"
#include "tools/ofxhost/property_set.h"

namespace vantrell::ofxhost {

class Effect;
class Instance;

// A clip descriptor or instance behind an OfxImageClipHandle. An instance clip hands out
// its image: the host-memory pixels, or the device buffer while a render runs on the host's
// OpenCL queue.
class Clip : public HandleTag<0x434c4950> {
 public:
  Clip(Effect& owner, std::string name, bool thumbnail_property);
  Clip(Effect& owner, const Clip& descriptor);
  ~Clip();

  const std::string& name() const { return name_; }
  Effect& owner() { return owner_; }
  PropertySet& properties() { return properties_; }
  OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }

  // The clip's image (connects the clip), or none (disconnects it).
  void set_image(std::shared_ptr<HostImage> image);
  HostImage* image() { return image_.get(); }
  const std::shared_ptr<HostImage>& shared_image() const { return image_; }
  void set_device_buffer(void* buffer) { device_buffer_ = buffer; }

  // An image property set for the plug-in; kOfxStatFailed when the clip has no image.
  nonstd::expected<PropertySet*, OfxStatus> fetch_image(double time);
  // Releases an image fetched from any clip; kOfxStatErrBadHandle for anything else.
  static OfxStatus release_image(PropertySet* image);
  size_t unreleased_images() const;
  // Times of the image fetches since the last call.
  std::vector<double> take_fetch_times();
  OfxRectD region_of_definition() const;

 private:
  Effect& owner_;
  std::string name_;
  PropertySet properties_;
  std::shared_ptr<HostImage> image_;
  void* device_buffer_ = nullptr;
  mutable std::mutex fetch_mutex_;
  std::vector<std::unique_ptr<PropertySet>> fetched_;
  std::vector<double> fetch_times_;
};

// An effect descriptor or instance behind an OfxImageEffectHandle.
class Effect : public HandleTag<0x45464658> {
 public:
  // A descriptor; without `hints` it lacks the optional descriptor hints.
  explicit Effect(bool hints = true);
  // An instance of a context's descriptor in the given context.
  Effect(const Effect& descriptor, const std::string& context, Instance* instance);
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  PropertySet& properties() { return properties_; }
  ParamSet& params() { return params_; }
  const ParamSet& params() const { return params_; }
  OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
  Instance* instance() const { return instance_; }

  // kOfxStatErrExists for a taken name; kOfxStatErrUnsupported on an instance.
  nonstd::expected<Clip*, OfxStatus> define_clip(const std::string& name, bool thumbnail_property);
  Clip* clip(const std::string& name);
  const std::vector<std::unique_ptr<Clip>>& clips() const { return clips_; }

 private:
  PropertySet properties_;
  ParamSet params_;
  std::vector<std::unique_ptr<Clip>> clips_;
  Instance* instance_ = nullptr;
};

}  // namespace vantrell::ofxhost
