/*
 * Implements the effect's side of the image effect suite: it unpacks action arguments into
 * structs, writes an effect's description into host properties, and ties each C++ instance to its
 * host handle. Descriptors and instances both start by getting a parameter set and a property set
 * from the handle, and later calls work through these. Clips are requested from the host on first
 * use of a name and then held by the object. An instance's address sits in the handle's properties
 * from its construction to its destruction, which is how later actions reach it.
 */
#include "ofx/support/image_effect.h"

#include "ofx/support/exceptions.h"
#include "ofx/support/held_objects.h"
#include "ofx/support/interact.h"
#include "ofx/support/suites.h"

namespace OFX {
namespace {

const OfxImageEffectSuiteV1& suite() { return Private::imageEffectSuite(); }

// A refusal by the host throws, which ends the construction of the descriptor or instance that
// asked.
OfxPropertySetHandle effectProperties(OfxImageEffectHandle handle) {
  OfxPropertySetHandle properties = nullptr;
  checkStatus(suite().getPropertySet(handle, &properties));
  return properties;
}

OfxParamSetHandle effectParams(OfxImageEffectHandle handle) {
  OfxParamSetHandle params = nullptr;
  checkStatus(suite().getParamSet(handle, &params));
  return params;
}

// Some OFX switches are the strings "true" and "false", while others in this code are the ints 0
// and 1; the two forms are not interchangeable.
const char* truth(bool value) { return value ? "true" : "false"; }

const char* messageTypeName(Message::MessageTypeEnum type) {
  switch (type) {
    case Message::eMessageFatal: return kOfxMessageFatal;
    case Message::eMessageError: return kOfxMessageError;
    case Message::eMessageWarning: return kOfxMessageWarning;
    case Message::eMessageMessage: return kOfxMessageMessage;
    case Message::eMessageLog: return kOfxMessageLog;
    case Message::eMessageQuestion: return kOfxMessageQuestion;
  }
  // Reached for a type without a case above, which is then sent as an error message.
  return kOfxMessageError;
}

}  // namespace

RenderArguments Private::readRenderArguments(const PropertySet& args) {
  RenderArguments result;
  result.time = args.getDouble(kOfxPropTime);
  result.renderScale = {args.getDouble(kOfxImageEffectPropRenderScale, 0),
                        args.getDouble(kOfxImageEffectPropRenderScale, 1)};
  int* corners[] = {&result.renderWindow.x1, &result.renderWindow.y1, &result.renderWindow.x2,
                    &result.renderWindow.y2};
  // Elements 0 to 3 fill x1, y1, x2 and y2 in turn: {0, 540, 1920, 1080} gives a window from (0,
  // 540) to (1920, 1080).
  for (int i = 0; i < 4; ++i) *corners[i] = args.getInt(kOfxImageEffectPropRenderWindow, i);
  // The GPU switches and queues are read with fallbacks of 0 and null, unlike the time, scale and
  // window above.
  result.isEnabledOpenCLRender = args.getIntOr(kOfxImageEffectPropOpenCLEnabled, 0) != 0;
  result.isEnabledCudaRender = args.getIntOr(kOfxImageEffectPropCudaEnabled, 0) != 0;
  result.isEnabledMetalRender = args.getIntOr(kOfxImageEffectPropMetalEnabled, 0) != 0;
  result.pOpenCLCmdQ = args.getPointerOr(kOfxImageEffectPropOpenCLCommandQueue, nullptr);
  result.pCudaStream = args.getPointerOr(kOfxImageEffectPropCudaStream, nullptr);
  result.pMetalCmdQ = args.getPointerOr(kOfxImageEffectPropMetalCommandQueue, nullptr);
  return result;
}

// A reason that is neither a plug-in edit nor a time change, unknown text included, counts as a
// user edit.
InstanceChangeReason Private::readChangeReason(const PropertySet& args) {
  const std::string reason = args.getString(kOfxPropChangeReason);
  return reason == kOfxChangePluginEdited ? eChangePluginEdit : reason == kOfxChangeTime ? eChangeTime : eChangeUserEdit;
}

InstanceChangedArgs Private::readInstanceChangedArgs(const PropertySet& args) {
  InstanceChangedArgs result;
  // Shared with the begin and end actions, which read the reason alone; time and scale are read
  // only for the change itself.
  result.reason = readChangeReason(args);
  result.time = args.getDouble(kOfxPropTime);
  result.renderScale = {args.getDouble(kOfxImageEffectPropRenderScale, 0),
                        args.getDouble(kOfxImageEffectPropRenderScale, 1)};
  return result;
}

// The parameter set is fetched before the property set, because the base class is built first. If
// either fetch throws, no descriptor exists and the running action reports the failure.
ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle)
    : ParamSetDescriptor(effectParams(handle)), handle_(handle), properties_(effectProperties(handle)) {}

ImageEffectDescriptor::~ImageEffectDescriptor() = default;

void ImageEffectDescriptor::setLabel(const std::string& label) { properties_.setString(kOfxPropLabel, label); }

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel) {
  properties_.setString(kOfxPropLabel, label);
  properties_.setString(kOfxPropShortLabel, shortLabel);
  properties_.setString(kOfxPropLongLabel, longLabel);
}

void ImageEffectDescriptor::setVersion(int major, int minor, int micro, int build, const std::string& label) {
  const int numbers[] = {major, minor, micro, build};
  // One property holds all four numbers by index: version 2, 1, 0, 5 is stored as element 0 = 2, 1
  // = 1, 2 = 0 and 3 = 5. The label is a separate property and is not derived from them.
  for (int i = 0; i < 4; ++i) properties_.setInt(kOfxPropVersion, numbers[i], i);
  properties_.setString(kOfxPropVersionLabel, label);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& grouping) {
  properties_.setString(kOfxImageEffectPluginPropGrouping, grouping);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description) {
  properties_.setString(kOfxPropPluginDescription, description);
}

// Call once for each context. eContextNone has no name in the table, so it would pass on an empty
// string.
void ImageEffectDescriptor::addSupportedContext(ContextEnum context) {
  properties_.appendString(kOfxImageEffectPropSupportedContexts, contextName(context));
}

// eBitDepthCustom has no name either, so only depths listed in the table make sense here.
void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum depth) {
  properties_.appendString(kOfxImageEffectPropSupportedPixelDepths, bitDepthName(depth));
}

void ImageEffectDescriptor::setSingleInstance(bool single) {
  properties_.setInt(kOfxImageEffectPluginPropSingleInstance, single ? 1 : 0);
}

void ImageEffectDescriptor::setHostFrameThreading(bool threading) {
  properties_.setInt(kOfxImageEffectPluginPropHostFrameThreading, threading ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultiResolution(bool multiResolution) {
  properties_.setInt(kOfxImageEffectPropSupportsMultiResolution, multiResolution ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsTiles(bool tiles) {
  properties_.setInt(kOfxImageEffectPropSupportsTiles, tiles ? 1 : 0);
}

void ImageEffectDescriptor::setTemporalClipAccess(bool access) {
  properties_.setInt(kOfxImageEffectPropTemporalClipAccess, access ? 1 : 0);
}

void ImageEffectDescriptor::setRenderTwiceAlways(bool twice) {
  properties_.setInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, twice ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool multiple) {
  properties_.setInt(kOfxImageEffectPropSupportsMultipleClipPARs, multiple ? 1 : 0);
}

void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum safety) {
  // A value other than the two safe levels is declared unsafe, so an unexpected one never promises
  // the host more than the effect can keep.
  properties_.setString(kOfxImageEffectPluginRenderThreadSafety,
                        safety == eRenderFullySafe      ? kOfxImageEffectRenderFullySafe
                        : safety == eRenderInstanceSafe ? kOfxImageEffectRenderInstanceSafe
                                                        : kOfxImageEffectRenderUnsafe);
}

void ImageEffectDescriptor::setSupportsOpenCLRender(bool supported) {
  properties_.setString(kOfxImageEffectPropOpenCLRenderSupported, truth(supported));
}

void ImageEffectDescriptor::setSupportsCudaRender(bool supported) {
  properties_.setString(kOfxImageEffectPropCudaRenderSupported, truth(supported));
}

void ImageEffectDescriptor::setSupportsCudaStream(bool supported) {
  properties_.setString(kOfxImageEffectPropCudaStreamSupported, truth(supported));
}

void ImageEffectDescriptor::setNoSpatialAwareness(bool noSpatialAwareness) {
  properties_.setString(kOfxImageEffectPropNoSpatialAwareness, truth(noSpatialAwareness));
}

// Takes ownership of the descriptor and lets go of the one held before, so pass a new object each
// time. The host gets the entry function and not the object; null clears both.
void ImageEffectDescriptor::setOverlayInteractDescriptor(EffectOverlayDescriptor* descriptor) {
  overlay_.reset(descriptor);
  properties_.setPointer(kOfxImageEffectPluginPropOverlayInteractV1,
                         descriptor != nullptr ? reinterpret_cast<void*>(descriptor->getMainEntry()) : nullptr);
}

// Only the first call for a name reaches the host; a repeat returns the same descriptor. The
// pointer stays valid while other clips are added, but ends with this object.
ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
  return Private::heldOrMade<ClipDescriptor>(
      clips_, name,
      [&] {
        OfxPropertySetHandle properties = nullptr;
        // Throws before anything is stored, so a name the host refused can be tried again.
        checkStatus(suite().clipDefine(handle_, name.c_str(), &properties));
        return std::make_unique<ClipDescriptor>(name, properties);
      },
      [] { return Exception::Suite(kOfxStatErrExists); });
}

ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : ParamSet(effectParams(handle)), handle_(handle), properties_(effectProperties(handle)) {
  // From here on fromHandle can find the instance. The address is stored as an ImageEffect
  // pointer, the type fromHandle casts back to, which keeps the round trip through void* correct
  // for derived classes. If a derived constructor throws later, the destructor below still clears
  // it.
  properties_.setPointer(kOfxPropInstanceData, this);
}

ImageEffect::~ImageEffect() {
  // The handle forgets the instance; a host that refuses leaves nothing to undo.
  if (const auto* properties = Private::suites().property) {
    // Goes to the suite directly instead of through checkStatus, since a throw from a destructor
    // would end the process.
    properties->propSetPointer(properties_.getHandle(), kOfxPropInstanceData, 0, nullptr);
  }
}

// Gives null for a null handle, a failed property lookup or a handle without an instance;
// instanceAction reports all three as kOfxStatErrBadHandle.
ImageEffect* ImageEffect::fromHandle(OfxImageEffectHandle handle) {
  if (handle == nullptr) return nullptr;
  OfxPropertySetHandle properties = nullptr;
  if (suite().getPropertySet(handle, &properties) != kOfxStatOK) return nullptr;
  return static_cast<ImageEffect*>(PropertySet(properties).getPointerOr(kOfxPropInstanceData, nullptr));
}

ContextEnum ImageEffect::getContext() const {
  return contextFromName(properties_.getString(kOfxImageEffectPropContext));
}

OfxPointD ImageEffect::getProjectSize() const {
  return {properties_.getDouble(kOfxImageEffectPropProjectSize, 0),
          properties_.getDouble(kOfxImageEffectPropProjectSize, 1)};
}

// The instance owns the clip, so callers must neither delete it nor use it after the instance is
// gone. Asking again for the same name returns the same object.
Clip* ImageEffect::fetchClip(const std::string& name) {
  return Private::heldOrMade<Clip>(
      clips_, name,
      [&] {
        OfxImageClipHandle clip = nullptr;
        OfxPropertySetHandle properties = nullptr;
        // One call yields both the handle that fetching images needs and the property set that the
        // clip's queries read.
        checkStatus(suite().clipGetHandle(handle_, name.c_str(), &clip, &properties));
        return std::make_unique<Clip>(name, clip, properties);
      },
      [] { return Exception::Suite(kOfxStatErrExists); });
}

namespace {
// The text is an argument to a fixed "%s" format, so a percent sign in "50% done" is shown as it
// is and not taken as a conversion. The status comes back unchecked, which lets a yes or no answer
// to a question reach the caller instead of being thrown.
OfxStatus send(void* handle, Message::MessageTypeEnum type, const std::string& id, const std::string& text) {
  return Private::messageSuite().message(handle, messageTypeName(type), id.c_str(), "%s", text.c_str());
}
}  // namespace

OfxStatus sendMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& text) {
  // The null handle means that the message belongs to no particular effect; the member versions
  // pass their own handle.
  return send(nullptr, type, id, text);
}

OfxStatus ImageEffectDescriptor::sendMessage(Message::MessageTypeEnum type, const std::string& id,
                                             const std::string& text) {
  return send(handle_, type, id, text);
}

OfxStatus ImageEffect::sendMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& text) {
  return send(handle_, type, id, text);
}

// With these empty bodies, a change notice that the effect does not handle still ends in
// kOfxStatOK.
void ImageEffect::changedParam(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::changedClip(const InstanceChangedArgs&, const std::string&) {}
void ImageEffect::beginChanged(InstanceChangeReason) {}
void ImageEffect::endChanged(InstanceChangeReason) {}

}  // namespace OFX
