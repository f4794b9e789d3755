#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/support/image_effect.h"
#include "ofx/support/param_descriptors.h"
#include "state/state.h"

namespace vantrell::platform {
class User;
}

namespace vantrell::ofx {

// One tool's share of the parameters and of the State. A describer (no effect instance)
// defines the tool's parameters; an instance context turns them into the State. Every
// operation on the State takes it by value and returns the new one; no reference is kept.
class EffectContext {
 public:
  // Stores the four members and does nothing else; `effect` is null in a describer.
  EffectContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                std::shared_ptr<platform::User> container, OFX::ImageEffect* effect);
  virtual ~EffectContext();
  EffectContext(const EffectContext&) = delete;
  EffectContext& operator=(const EffectContext&) = delete;

  // Defines the tool's group and parameters on the page.
  virtual void describe(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                        OFX::ContextEnum context);
  // "Disable All Tools": switches the tool off.
  virtual State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name);
  // Reacts to a change of any parameter of the instance.
  virtual State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name);
  // Re-reads the tool's profile lists once the profile program has run.
  virtual State reload_profiles(State state, const OFX::InstanceChangedArgs& args, const std::string& name);
  // Writes the tool's parameters at the frame's time into the State.
  virtual State update_state(State state, const OFX::RenderArguments& args);

  // The process-wide default State.
  const State& get_default_state() const;

 protected:
  // The masks as bits: 0x80000000 is a tool like any other.
  std::uint32_t tool_bits() const noexcept { return static_cast<std::uint32_t>(tool_mask_); }
  std::uint32_t default_on_bits() const noexcept { return static_cast<std::uint32_t>(default_on_mask_); }

  OFX::ImageEffect* effect_;
  std::int32_t tool_mask_;
  std::int32_t default_on_mask_;
  std::shared_ptr<platform::User> container_;
};

}  // namespace vantrell::ofx
