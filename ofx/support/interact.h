#pragma once

#include <string>

#include "ofx/api/ofx_api.h"
#include "ofx/support/property_set.h"

namespace OFX {

class ImageEffect;

// The arguments of the interact actions.
struct DrawArgs {
  double time = 0.0;
  OfxPointD renderScale{1.0, 1.0};
  OfxPointD pixelScale{1.0, 1.0};
};

struct PenArgs {
  double time = 0.0;
  OfxPointD renderScale{1.0, 1.0};
  OfxPointD pixelScale{1.0, 1.0};
  // Canonical coordinates.
  OfxPointD penPosition{0.0, 0.0};
  OfxPointI penViewportPosition{0, 0};
  double penPressure = 0.0;
};

struct KeyArgs {
  double time = 0.0;
  OfxPointD renderScale{1.0, 1.0};
  int keySymbol = 0;
  std::string keyString;
};

struct FocusArgs {
  double time = 0.0;
  OfxPointD renderScale{1.0, 1.0};
  OfxPointD pixelScale{1.0, 1.0};
};

// An interact instance. The actions returning bool report whether the interact handled
// the event: the host receives kOfxStatOK for true and kOfxStatReplyDefault for false.
class Interact {
 public:
  explicit Interact(OfxInteractHandle handle);
  virtual ~Interact() = default;
  Interact(const Interact&) = delete;
  Interact& operator=(const Interact&) = delete;

  OfxInteractHandle getHandle() const { return handle_; }
  const PropertySet& getPropertySet() const { return properties_; }
  void requestRedraw() const;

  virtual bool draw(const DrawArgs& args);
  virtual bool penMotion(const PenArgs& args);
  virtual bool penDown(const PenArgs& args);
  virtual bool penUp(const PenArgs& args);
  virtual bool keyDown(const KeyArgs& args);
  virtual bool keyUp(const KeyArgs& args);
  virtual bool keyRepeat(const KeyArgs& args);
  virtual void gainFocus(const FocusArgs& args);
  virtual void loseFocus(const FocusArgs& args);

 private:
  OfxInteractHandle handle_;
  PropertySet properties_;
};

// An interact drawn over the viewer of an effect instance.
class OverlayInteract : public Interact {
 public:
  OverlayInteract(OfxInteractHandle handle, ImageEffect* effect) : Interact(handle), _effect(effect) {}
  ImageEffect* getEffect() const { return _effect; }

 protected:
  ImageEffect* _effect;
};

// Describes an interact and makes its instances.
class InteractDescriptor {
 public:
  virtual ~InteractDescriptor() = default;
  virtual Interact* createInstance(OfxInteractHandle handle, ImageEffect* effect) = 0;
  virtual OfxPluginEntryPoint* getMainEntry() = 0;
  virtual void describe() {}
};

class EffectOverlayDescriptor : public InteractDescriptor {};

namespace Private {
// Answers one interact action for the descriptor; no exception leaves.
OfxStatus interactMainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                            OfxPropertySetHandle outArgs, InteractDescriptor& descriptor) noexcept;
}  // namespace Private

// The entry point of an interact: one process-wide descriptor, made on the first call.
template <class Descriptor>
class InteractMainEntry {
 public:
  static OfxStatus overlayInteractMainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                                            OfxPropertySetHandle outArgs) {
    static Descriptor descriptor;
    return Private::interactMainEntry(action, handle, inArgs, outArgs, descriptor);
  }
};

// An overlay descriptor whose instances are `Instance(handle, effect)`.
template <class Descriptor, class Instance>
class DefaultEffectOverlayDescriptor : public EffectOverlayDescriptor, public InteractMainEntry<Descriptor> {
 public:
  Interact* createInstance(OfxInteractHandle handle, ImageEffect* effect) override {
    return new Instance(handle, effect);
  }
  OfxPluginEntryPoint* getMainEntry() override { return &InteractMainEntry<Descriptor>::overlayInteractMainEntry; }
};

}  // namespace OFX
