/*
 * Turns the host's interact actions into calls on C++ objects. interactMainEntry wraps the raw
 * handles and passes them to dispatch, which answers describe from the descriptor, creates or
 * destroys the instance, or unpacks the arguments and calls the matching virtual method. The
 * instance pointer lives in the interact's own property set under kOfxPropInstanceData, from
 * create to destroy, and every other instance action finds its object there.
 */
#include "ofx/support/interact.h"

#include <string_view>

#include "ofx/support/exceptions.h"
#include "ofx/support/image_effect.h"
#include "ofx/support/suites.h"

namespace OFX {
namespace {

OfxPropertySetHandle interactProperties(OfxInteractHandle handle) {
  OfxPropertySetHandle properties = nullptr;
  checkStatus(Private::interactSuite().interactGetPropertySet(handle, &properties));
  return properties;
}

// Each coordinate falls back on its own, so a property with only a first value still yields that x
// beside the default y.
OfxPointD point(const PropertySet& args, const char* name, OfxPointD fallback) {
  return {args.getDoubleOr(name, fallback.x, 0), args.getDoubleOr(name, fallback.y, 1)};
}

template <class Args>
Args viewArgs(const PropertySet& args) {
  Args result;
  result.time = args.getDouble(kOfxPropTime);
  result.renderScale = point(args, kOfxImageEffectPropRenderScale, {1.0, 1.0});
  // KeyArgs has no pixelScale member, so for it this step is compiled out; the draw, pen and focus
  // arguments get it.
  if constexpr (requires { result.pixelScale; }) {
    result.pixelScale = point(args, kOfxInteractPropPixelScale, {1.0, 1.0});
  }
  return result;
}

PenArgs penArgs(const PropertySet& args) {
  PenArgs result = viewArgs<PenArgs>(args);
  result.penPosition = {args.getDouble(kOfxInteractPropPenPosition, 0), args.getDouble(kOfxInteractPropPenPosition, 1)};
  // Viewport position and pressure are read with fallbacks. A host that gives no pressure yields
  // 1.0, not the 0.0 a fresh PenArgs holds.
  result.penViewportPosition = {args.getIntOr(kOfxInteractPropPenViewportPosition, 0, 0),
                                args.getIntOr(kOfxInteractPropPenViewportPosition, 0, 1)};
  result.penPressure = args.getDoubleOr(kOfxInteractPropPenPressure, 1.0);
  return result;
}

KeyArgs keyArgs(const PropertySet& args) {
  KeyArgs result = viewArgs<KeyArgs>(args);
  result.keySymbol = args.getInt(kOfxPropKeySym);
  result.keyString = args.getStringOr(kOfxPropKeyString, "");
  return result;
}

OfxStatus reply(bool handled) { return handled ? kOfxStatOK : kOfxStatReplyDefault; }

OfxStatus dispatch(std::string_view action, OfxInteractHandle handle, const PropertySet& args,
                   InteractDescriptor& descriptor) {
  // Describe is answered before the handle's properties are fetched, as it concerns the descriptor
  // and needs no instance.
  if (action == kOfxActionDescribe) {
    descriptor.describe();
    return kOfxStatOK;
  }
  const PropertySet properties(interactProperties(handle));
  if (action == kOfxActionCreateInstance) {
    // The interact's properties name the effect it belongs to by host handle; fromHandle turns
    // that into the C++ effect, and without one no interact is made.
    auto* effectHandle = static_cast<OfxImageEffectHandle>(properties.getPointer(kOfxPropEffectInstance));
    ImageEffect* effect = ImageEffect::fromHandle(effectHandle);
    if (effect == nullptr) return kOfxStatErrBadHandle;
    // The unique_ptr keeps ownership until the host holds the pointer, so an exception from
    // setPointer deletes the new interact. After release() the destroy action is what frees it.
    std::unique_ptr<Interact> made(descriptor.createInstance(handle, effect));
    if (!made) return kOfxStatFailed;
    properties.setPointer(kOfxPropInstanceData, made.get());
    made.release();
    return kOfxStatOK;
  }
  // Every action from here on needs an instance. The pointer is null before create and after
  // destroy, and both cases answer kOfxStatErrBadHandle.
  auto* interact = static_cast<Interact*>(properties.getPointerOr(kOfxPropInstanceData, nullptr));
  if (interact == nullptr) return kOfxStatErrBadHandle;
  if (action == kOfxActionDestroyInstance) {
    // The pointer is cleared before the delete, so the property set never refers to a deleted
    // interact, even while its destructor runs.
    properties.setPointer(kOfxPropInstanceData, nullptr);
    delete interact;
    return kOfxStatOK;
  }
  if (action == kOfxInteractActionDraw) return reply(interact->draw(viewArgs<DrawArgs>(args)));
  if (action == kOfxInteractActionPenMotion) return reply(interact->penMotion(penArgs(args)));
  if (action == kOfxInteractActionPenDown) return reply(interact->penDown(penArgs(args)));
  if (action == kOfxInteractActionPenUp) return reply(interact->penUp(penArgs(args)));
  if (action == kOfxInteractActionKeyDown) return reply(interact->keyDown(keyArgs(args)));
  if (action == kOfxInteractActionKeyUp) return reply(interact->keyUp(keyArgs(args)));
  if (action == kOfxInteractActionKeyRepeat) return reply(interact->keyRepeat(keyArgs(args)));
  // The focus methods return nothing, so unlike the draw, pen and key actions these answer
  // kOfxStatOK whether or not a subclass overrides them.
  if (action == kOfxInteractActionGainFocus) {
    interact->gainFocus(viewArgs<FocusArgs>(args));
    return kOfxStatOK;
  }
  if (action == kOfxInteractActionLoseFocus) {
    interact->loseFocus(viewArgs<FocusArgs>(args));
    return kOfxStatOK;
  }
  // An action not matched above is left to the host's default handling.
  return kOfxStatReplyDefault;
}

}  // namespace

Interact::Interact(OfxInteractHandle handle) : handle_(handle), properties_(interactProperties(handle)) {}

void Interact::requestRedraw() const { checkStatus(Private::interactSuite().interactRedraw(handle_)); }

// The base answers are all "not handled", so a subclass overrides just the events it wants and the
// host keeps the rest.
bool Interact::draw(const DrawArgs&) { return false; }
bool Interact::penMotion(const PenArgs&) { return false; }
bool Interact::penDown(const PenArgs&) { return false; }
bool Interact::penUp(const PenArgs&) { return false; }
bool Interact::keyDown(const KeyArgs&) { return false; }
bool Interact::keyUp(const KeyArgs&) { return false; }
bool Interact::keyRepeat(const KeyArgs&) { return false; }
void Interact::gainFocus(const FocusArgs&) {}
void Interact::loseFocus(const FocusArgs&) {}

OfxStatus Private::interactMainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                                     OfxPropertySetHandle /*outArgs*/, InteractDescriptor& descriptor) noexcept {
  return runAction([&] {
    // The null test must come before dispatch, whose string_view parameter cannot be built from a
    // null pointer.
    if (action == nullptr) return kOfxStatErrValue;
    auto* interactHandle = static_cast<OfxInteractHandle>(const_cast<void*>(handle));
    return dispatch(action, interactHandle, PropertySet(inArgs), descriptor);
  });
}

}  // namespace OFX
