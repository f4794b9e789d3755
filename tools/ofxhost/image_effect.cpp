/*
 * Holds the clips, parameters and properties of effects, and tracks the images that clips hand to
 * the plug-in. Instances are built by copying a descriptor. Each fetched image is a property set
 * owned by its clip and also entered in a process-wide registry, because a release call brings
 * only the image and not its clip. The registry and each clip's fetch list have separate mutexes,
 * which are taken one after the other and never nested.
 */
#include "tools/ofxhost/image_effect.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <utility>

#include "tools/ofxhost/property_definitions.h"

namespace vantrell::ofxhost {
namespace {

// Which clip each unreleased image came from.
std::mutex registry_mutex;
std::map<PropertySet*, Clip*>& image_registry() {
  static std::map<PropertySet*, Clip*> registry;
  return registry;
}

}  // namespace

Clip::Clip(Effect& owner, std::string name, bool thumbnail_property) : owner_(owner), name_(std::move(name)) {
  define_clip_properties(properties_, name_, thumbnail_property);
}

// Copies the name and properties only; the new clip starts without an image, device buffer or
// fetches.
Clip::Clip(Effect& owner, const Clip& descriptor)
    : owner_(owner), name_(descriptor.name_), properties_(descriptor.properties_) {}

void Clip::set_image(std::shared_ptr<HostImage> image) {
  image_ = std::move(image);
  properties_.set_value(kOfxImageClipPropConnected, std::vector<int>{image_ ? 1 : 0});
  // Disconnecting leaves the last depth and components in place.
  if (image_) {
    properties_.set_value(kOfxImageEffectPropPixelDepth, std::vector<std::string>{image_->depth});
    properties_.set_value(kOfxImageEffectPropComponents, std::vector<std::string>{image_->components});
  }
}

nonstd::expected<PropertySet*, OfxStatus> Clip::fetch_image(double time) {
  // A fetch without an image is not entered in the fetch times.
  if (!image_) return nonstd::make_unexpected(kOfxStatFailed);
  static std::atomic<long> next_identifier{1};
  auto image = std::make_unique<PropertySet>();
  define_image_properties(*image);
  const OfxRectI& b = image_->bounds;
  image->set_value(kOfxImageEffectPropPixelDepth, std::vector<std::string>{image_->depth});
  image->set_value(kOfxImageEffectPropComponents, std::vector<std::string>{image_->components});
  image->set_value(kOfxImageEffectPropPreMultiplication,
                   properties_.strings(kOfxImageEffectPropPreMultiplication));
  // While a device buffer is set, the data property carries it instead of the pixel address;
  // bounds and row bytes still come from the host image.
  image->set_value(kOfxImagePropData, std::vector<void*>{device_buffer_ != nullptr
                                                            ? device_buffer_
                                                            : static_cast<void*>(image_->pixels.data())});
  image->set_value(kOfxImagePropBounds, std::vector<int>{b.x1, b.y1, b.x2, b.y2});
  image->set_value(kOfxImagePropRegionOfDefinition, std::vector<int>{b.x1, b.y1, b.x2, b.y2});
  image->set_value(kOfxImagePropRowBytes, std::vector<int>{static_cast<int>(image_->row_bytes())});
  // The counter is shared by all clips, so every fetch gets a new identifier, even of the same
  // image: Source:1, then Source:2.
  image->set_value(kOfxImagePropUniqueIdentifier,
                   std::vector<std::string>{name_ + ":" + std::to_string(next_identifier++)});
  {
    std::lock_guard registry_lock(registry_mutex);
    image_registry()[image.get()] = this;
  }
  std::lock_guard lock(fetch_mutex_);
  // The vector holds pointers, so handles already given out stay valid when it grows.
  fetched_.push_back(std::move(image));
  fetch_times_.push_back(time);
  return fetched_.back().get();
}

size_t Clip::unreleased_images() const {
  std::lock_guard lock(fetch_mutex_);
  return fetched_.size();
}

std::vector<double> Clip::take_fetch_times() {
  std::lock_guard lock(fetch_mutex_);
  return std::exchange(fetch_times_, {});
}

Clip::~Clip() {
  // Without this, the registry would keep pointers to a destroyed clip and a late release would
  // follow them.
  std::lock_guard registry_lock(registry_mutex);
  for (const auto& image : fetched_) image_registry().erase(image.get());
}

OfxStatus Clip::release_image(PropertySet* image) {
  Clip* clip = nullptr;
  {
    std::lock_guard registry_lock(registry_mutex);
    // The lookup compares addresses only. Removing the entry under the lock lets just one of two
    // releases of the same image succeed; the other gets kOfxStatErrBadHandle.
    auto entry = image_registry().find(image);
    if (entry == image_registry().end()) return kOfxStatErrBadHandle;
    clip = entry->second;
    image_registry().erase(entry);
  }
  std::lock_guard lock(clip->fetch_mutex_);
  auto& fetched = clip->fetched_;
  auto found = std::find_if(fetched.begin(), fetched.end(), [&](const auto& held) { return held.get() == image; });
  if (found == fetched.end()) return kOfxStatErrBadHandle;
  fetched.erase(found);
  return kOfxStatOK;
}

OfxRectD Clip::region_of_definition() const {
  if (!image_) return OfxRectD{0, 0, 0, 0};
  const OfxRectI& b = image_->bounds;
  return OfxRectD{double(b.x1), double(b.y1), double(b.x2), double(b.y2)};
}

Effect::Effect(bool hints) { define_effect_properties(properties_, hints); }

// The instance pointer is only stored here, since the Instance may still be under construction.
Effect::Effect(const Effect& descriptor, const std::string& context, Instance* instance)
    : properties_(descriptor.properties_), instance_(instance) {
  define_effect_instance_properties(properties_, context);
  params_.instantiate_from(descriptor.params_);
  // Clips are rebuilt rather than shared because each one refers to its owning effect.
  for (const auto& clip : descriptor.clips_) clips_.push_back(std::make_unique<Clip>(*this, *clip));
}

nonstd::expected<Clip*, OfxStatus> Effect::define_clip(const std::string& name, bool thumbnail_property) {
  // A set instance pointer is what tells an instance from a descriptor; clips can be added only to
  // the latter.
  if (instance_ != nullptr) return nonstd::make_unexpected(kOfxStatErrUnsupported);
  if (clip(name) != nullptr) return nonstd::make_unexpected(kOfxStatErrExists);
  clips_.push_back(std::make_unique<Clip>(*this, name, thumbnail_property));
  return clips_.back().get();
}

Clip* Effect::clip(const std::string& name) {
  for (const auto& clip : clips_) {
    if (clip->name() == name) return clip.get();
  }
  return nullptr;
}

}  // namespace vantrell::ofxhost
