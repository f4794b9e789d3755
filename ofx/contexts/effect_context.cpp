/*
 * Supplies the neutral behaviour that tools inherit: describing defines nothing, and the State
 * operations hand back the State they were given, so a derived context overrides just the steps
 * its tool takes part in.
 */
#include "ofx/contexts/effect_context.h"

#include <utility>

namespace vantrell::ofx {

EffectContext::EffectContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                             std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : effect_(effect), tool_mask_(tool_mask), default_on_mask_(default_on_mask), container_(std::move(container)) {}

EffectContext::~EffectContext() = default;

void EffectContext::describe(OFX::PageParamDescriptor&, OFX::ImageEffectDescriptor&, OFX::ContextEnum) {}

State EffectContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) { return state; }

State EffectContext::changed_param(State state, const OFX::InstanceChangedArgs&, const std::string&) {
  return state;
}

State EffectContext::reload_profiles(State state, const OFX::InstanceChangedArgs&, const std::string&) {
  return state;
}

State EffectContext::update_state(State state, const OFX::RenderArguments&) { return state; }

// The namespace qualification matters: an unqualified call would find this member first and
// recurse without end.
const State& EffectContext::get_default_state() const { return vantrell::get_default_state(); }

}  // namespace vantrell::ofx
