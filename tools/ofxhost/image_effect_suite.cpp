/*
 * Implements the image effect suite as thin C functions over Effect, Clip and the host allocator.
 * Each call that needs an effect or clip turns its handle into an object through the tag check,
 * then checks its pointers, then does the work. A bad handle is therefore reported ahead of a bad
 * argument, and output pointers are left untouched by either error. Clip images come from
 * Clip::fetch_image and go back through Clip::release_image.
 */
#include "tools/ofxhost/allocations.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/image_effect.h"
#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {

OfxStatus get_property_set(OfxImageEffectHandle handle, OfxPropertySetHandle* properties) {
  Effect* effect = from_handle<Effect>(handle);
  if (effect == nullptr) return kOfxStatErrBadHandle;
  if (properties == nullptr) return kOfxStatErrValue;
  *properties = effect->properties().handle();
  return kOfxStatOK;
}

OfxStatus get_param_set(OfxImageEffectHandle handle, OfxParamSetHandle* params) {
  Effect* effect = from_handle<Effect>(handle);
  if (effect == nullptr) return kOfxStatErrBadHandle;
  if (params == nullptr) return kOfxStatErrValue;
  *params = effect->params().handle();
  return kOfxStatOK;
}

OfxStatus clip_define(OfxImageEffectHandle handle, const char* name, OfxPropertySetHandle* properties) {
  Effect* effect = from_handle<Effect>(handle);
  if (effect == nullptr) return kOfxStatErrBadHandle;
  if (name == nullptr) return kOfxStatErrValue;
  // With no current host, the clip is defined with the thumbnail property.
  const Host* host = Host::current();
  auto clip = effect->define_clip(name, host == nullptr || host->config().thumbnail_property);
  if (!clip) return clip.error();
  // The plug-in may pass null when it does not want the clip's properties.
  if (properties != nullptr) *properties = (*clip)->properties().handle();
  return kOfxStatOK;
}

OfxStatus clip_get_handle(OfxImageEffectHandle handle, const char* name, OfxImageClipHandle* clip_handle,
                          OfxPropertySetHandle* properties) {
  Effect* effect = from_handle<Effect>(handle);
  if (effect == nullptr) return kOfxStatErrBadHandle;
  if (name == nullptr || clip_handle == nullptr) return kOfxStatErrValue;
  Clip* clip = effect->clip(name);
  // An unknown name is told apart from a bad argument, and neither output is written.
  if (clip == nullptr) return kOfxStatErrUnknown;
  *clip_handle = clip->handle();
  if (properties != nullptr) *properties = clip->properties().handle();
  return kOfxStatOK;
}

OfxStatus clip_get_property_set(OfxImageClipHandle handle, OfxPropertySetHandle* properties) {
  Clip* clip = from_handle<Clip>(handle);
  if (clip == nullptr) return kOfxStatErrBadHandle;
  if (properties == nullptr) return kOfxStatErrValue;
  *properties = clip->properties().handle();
  return kOfxStatOK;
}

OfxStatus clip_get_image(OfxImageClipHandle handle, OfxTime time, const OfxRectD* /*region*/,
                         OfxPropertySetHandle* image_handle) {
  Clip* clip = from_handle<Clip>(handle);
  // Clips of a descriptor are refused: their owning effect has no instance, so there is nothing to
  // render from.
  if (clip == nullptr || clip->owner().instance() == nullptr) return kOfxStatErrBadHandle;
  if (image_handle == nullptr) return kOfxStatErrValue;
  // The requested region is ignored and the whole image is handed out; the time is only recorded.
  auto image = clip->fetch_image(time);
  if (!image) return image.error();
  *image_handle = (*image)->handle();
  return kOfxStatOK;
}

OfxStatus clip_release_image(OfxPropertySetHandle handle) {
  PropertySet* image = from_handle<PropertySet>(handle);
  if (image == nullptr) return kOfxStatErrBadHandle;
  // The tag check accepts any property set. The registry lookup in release_image then rejects
  // those that are not fetched images, such as a clip's own properties.
  return Clip::release_image(image);
}

OfxStatus clip_get_region_of_definition(OfxImageClipHandle handle, OfxTime /*time*/, OfxRectD* bounds) {
  Clip* clip = from_handle<Clip>(handle);
  if (clip == nullptr) return kOfxStatErrBadHandle;
  if (bounds == nullptr) return kOfxStatErrValue;
  *bounds = clip->region_of_definition();
  return kOfxStatOK;
}

// Always answers that rendering should go on.
int abort_render(OfxImageEffectHandle /*handle*/) { return 0; }

// Image memory: the handle is the allocation itself; locking hands out its address.
OfxStatus image_memory_alloc(OfxImageEffectHandle effect, size_t bytes, OfxImageMemoryHandle* memory) {
  // A null effect is accepted, as the allocation is not tied to one; a handle that is not null
  // must be an effect.
  if (effect != nullptr && from_handle<Effect>(effect) == nullptr) return kOfxStatErrBadHandle;
  if (memory == nullptr) return kOfxStatErrValue;
  *memory = static_cast<OfxImageMemoryHandle>(host_allocate(bytes));
  // When allocation fails, the plug-in's handle has been set to null.
  return *memory != nullptr ? kOfxStatOK : kOfxStatErrMemory;
}

OfxStatus image_memory_free(OfxImageMemoryHandle memory) {
  return host_release(memory) ? kOfxStatOK : kOfxStatErrBadHandle;
}

OfxStatus image_memory_lock(OfxImageMemoryHandle memory, void** data) {
  // Locks are not counted and the memory never moves, so repeated locks give the same address.
  if (!host_owns(memory)) return kOfxStatErrBadHandle;
  if (data == nullptr) return kOfxStatErrValue;
  *data = memory;
  return kOfxStatOK;
}

// Only checks ownership; the address stays usable until the memory is freed.
OfxStatus image_memory_unlock(OfxImageMemoryHandle memory) {
  return host_owns(memory) ? kOfxStatOK : kOfxStatErrBadHandle;
}

// The order must follow the struct's fields. image_memory_free and image_memory_unlock have the
// same signature, so swapping them would still compile.
const OfxImageEffectSuiteV1 kSuite = {
    get_property_set,   get_param_set,     clip_define,       clip_get_handle,
    clip_get_property_set, clip_get_image, clip_release_image, clip_get_region_of_definition,
    abort_render,       image_memory_alloc, image_memory_free, image_memory_lock,
    image_memory_unlock,
};

}  // namespace

const OfxImageEffectSuiteV1* image_effect_suite() { return &kSuite; }

}  // namespace vantrell::ofxhost
