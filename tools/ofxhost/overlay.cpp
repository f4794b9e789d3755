#include "tools/ofxhost/plugin.h"
#include "tools/ofxhost/property_definitions.h"

namespace vantrell::ofxhost {

Interact::Interact(void* effect_instance) { define_interact_properties(properties_, effect_instance); }

Overlay::Overlay(Instance& instance, OfxPluginEntryPoint* entry)
    : owner_(instance), entry_(entry), descriptor_(nullptr), instance_(instance.effect().handle()) {}

Overlay::~Overlay() {
  if (entry_ != nullptr) call(kOfxActionDestroyInstance, nullptr);
}

OfxStatus Overlay::call(const char* action, PropertySet* args) {
  return owner_.act(
      [&] { return entry_(action, instance_.handle(), args != nullptr ? args->handle() : nullptr, nullptr); });
}

// The arguments every draw, pen, key and focus action carries.
PropertySet Overlay::view_args() {
  PropertySet args;
  args.define(kOfxPropEffectInstance, std::vector<void*>{owner_.effect().handle()});
  args.define(kOfxPropTime, std::vector<double>{owner_.time()});
  args.define(kOfxImageEffectPropRenderScale, std::vector<double>{1.0, 1.0});
  args.define(kOfxInteractPropPixelScale, std::vector<double>{1.0, 1.0});
  args.define(kOfxInteractPropBackgroundColour, std::vector<double>{0.0, 0.0, 0.0});
  args.define(kOfxInteractPropViewportSize, instance_.properties().doubles(kOfxInteractPropViewportSize));
  return args;
}

OfxStatus Overlay::draw() {
  PropertySet args = view_args();
  return call(kOfxInteractActionDraw, &args);
}

OfxStatus Overlay::pen(const char* action, OfxPointD position, double pressure) {
  PropertySet args = view_args();
  args.define(kOfxInteractPropPenPosition, std::vector<double>{position.x, position.y});
  args.define(kOfxInteractPropPenViewportPosition,
              std::vector<int>{static_cast<int>(position.x), static_cast<int>(position.y)});
  args.define(kOfxInteractPropPenPressure, std::vector<double>{pressure});
  return call(action, &args);
}

OfxStatus Overlay::pen_down(OfxPointD position, double pressure) {
  return pen(kOfxInteractActionPenDown, position, pressure);
}
OfxStatus Overlay::pen_motion(OfxPointD position, double pressure) {
  return pen(kOfxInteractActionPenMotion, position, pressure);
}
OfxStatus Overlay::pen_up(OfxPointD position, double pressure) {
  return pen(kOfxInteractActionPenUp, position, pressure);
}

OfxStatus Overlay::key(const char* action, int symbol, const std::string& text) {
  PropertySet args = view_args();
  args.define(kOfxPropKeySym, std::vector<int>{symbol});
  args.define(kOfxPropKeyString, std::vector<std::string>{text});
  return call(action, &args);
}

OfxStatus Overlay::key_down(int symbol, const std::string& text) { return key(kOfxInteractActionKeyDown, symbol, text); }
OfxStatus Overlay::key_up(int symbol, const std::string& text) { return key(kOfxInteractActionKeyUp, symbol, text); }
OfxStatus Overlay::key_repeat(int symbol, const std::string& text) {
  return key(kOfxInteractActionKeyRepeat, symbol, text);
}

OfxStatus Overlay::gain_focus() {
  PropertySet args = view_args();
  return call(kOfxInteractActionGainFocus, &args);
}

OfxStatus Overlay::lose_focus() {
  PropertySet args = view_args();
  return call(kOfxInteractActionLoseFocus, &args);
}

}  // namespace vantrell::ofxhost
