#include "tools/ofxhost/plugin.h"
#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {

OfxStatus swap_buffers(OfxInteractHandle handle) {
  Interact* interact = from_handle<Interact>(handle);
  if (interact == nullptr) return kOfxStatErrBadHandle;
  ++interact->swaps;
  return kOfxStatOK;
}

OfxStatus redraw(OfxInteractHandle handle) {
  Interact* interact = from_handle<Interact>(handle);
  if (interact == nullptr) return kOfxStatErrBadHandle;
  ++interact->redraws;
  return kOfxStatOK;
}

OfxStatus get_property_set(OfxInteractHandle handle, OfxPropertySetHandle* properties) {
  Interact* interact = from_handle<Interact>(handle);
  if (interact == nullptr) return kOfxStatErrBadHandle;
  if (properties == nullptr) return kOfxStatErrValue;
  *properties = interact->properties().handle();
  return kOfxStatOK;
}

const OfxInteractSuiteV1 kSuite = {swap_buffers, redraw, get_property_set};

}  // namespace

const OfxInteractSuiteV1* interact_suite() { return &kSuite; }

}  // namespace vantrell::ofxhost
