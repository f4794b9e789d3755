/*
 * Turns the host's actions into calls on the plug-in's factory and on effect instances. An action
 * enters at mainEntry, which stops exceptions, and goes to dispatch, which answers loading,
 * unloading, description and creation. What is left goes to instanceAction, which finds the
 * instance through the pointer kept in the handle's properties. That pointer is the only link
 * between creation and later actions, up to the one that deletes the instance.
 */
#include "ofx/support/factory.h"

#include <memory>
#include <string_view>

#include "ofx/support/exceptions.h"
#include "ofx/support/image_effect.h"
#include "ofx/support/suites.h"

namespace OFX {
namespace {

OfxStatus instanceAction(std::string_view action, OfxImageEffectHandle handle, const PropertySet& args) {
  ImageEffect* effect = ImageEffect::fromHandle(handle);
  // Comes before the action is looked at, so even an unknown action gives kOfxStatErrBadHandle
  // when the handle holds no instance.
  if (effect == nullptr) return kOfxStatErrBadHandle;
  if (action == kOfxActionDestroyInstance) {
    delete effect;
    return kOfxStatOK;
  }
  if (action == kOfxImageEffectActionRender) {
    effect->render(Private::readRenderArguments(args));
    return kOfxStatOK;
  }
  if (action == kOfxActionInstanceChanged) {
    const InstanceChangedArgs changed = Private::readInstanceChangedArgs(args);
    const std::string type = args.getString(kOfxPropType);
    const std::string name = args.getString(kOfxPropName);
    if (type == kOfxTypeParameter) {
      effect->changedParam(changed, name);
    } else if (type == kOfxTypeClip) {
      effect->changedClip(changed, name);
    }
    // A change of another type calls nothing and still counts as handled.
    return kOfxStatOK;
  }
  if (action == kOfxActionBeginInstanceChanged || action == kOfxActionEndInstanceChanged) {
    const InstanceChangeReason reason = Private::readChangeReason(args);
    action == kOfxActionBeginInstanceChanged ? effect->beginChanged(reason) : effect->endChanged(reason);
    return kOfxStatOK;
  }
  return kOfxStatReplyDefault;
}

OfxStatus dispatch(std::string_view action, OfxImageEffectHandle handle, const PropertySet& args,
                   PluginFactory& factory) {
  if (action == kOfxActionLoad) {
    // Read first, so that load() runs with the host description already in place.
    Private::readHostDescription();
    factory.load();
    return kOfxStatOK;
  }
  if (action == kOfxActionUnload) {
    factory.unload();
    return kOfxStatOK;
  }
  if (action == kOfxActionDescribe) {
    // Lives for this action only, so a factory must not keep pointers to it or to the clips it
    // defines.
    ImageEffectDescriptor descriptor(handle);
    factory.describe(descriptor);
    return kOfxStatOK;
  }
  if (action == kOfxImageEffectActionDescribeInContext) {
    ImageEffectDescriptor descriptor(handle);
    factory.describeInContext(descriptor, contextFromName(args.getString(kOfxImageEffectPropContext)));
    return kOfxStatOK;
  }
  if (action == kOfxActionCreateInstance) {
    OfxPropertySetHandle properties = nullptr;
    checkStatus(Private::imageEffectSuite().getPropertySet(handle, &properties));
    const ContextEnum context = contextFromName(PropertySet(properties).getString(kOfxImageEffectPropContext));
    std::unique_ptr<ImageEffect> effect(factory.createInstance(handle, context));
    if (!effect) return kOfxStatFailed;
    // The ImageEffect constructor has already stored the object in the handle's properties, where
    // fromHandle finds it.
    effect.release();  // the handle holds it until destroy-instance
    return kOfxStatOK;
  }
  return instanceAction(action, handle, args);
}

}  // namespace

OfxStatus Private::mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                             OfxPropertySetHandle /*outArgs*/, PluginFactory* factory) noexcept {
  return runAction([&] {
    // Must precede dispatch: a null action cannot become a string_view, and a PluginFactoryHelper
    // passes a null factory once its object is destroyed.
    if (action == nullptr || factory == nullptr) return kOfxStatErrValue;
    auto* effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
    return dispatch(action, effect, PropertySet(inArgs), *factory);
  });
}

}  // namespace OFX
