#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/support/factory.h"
#include "ofx/tool_table.h"

namespace vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7 {

// What the one factory of the plug-in is made with.
struct Registration {
  std::string plugin_id;
  std::string label;
  std::string description;
  std::string version_text;
  std::int32_t tool_mask = 0;
  std::int32_t default_on_mask = 0;
};

// The registration of this build: identifier, texts and masks.
const Registration& registration();

// The effect's factory: the user profile container of the identifier and one describer
// context per tool of the mask. Every action runs under one process-wide mutex.
class Factory : public OFX::PluginFactoryHelper<Factory> {
 public:
  explicit Factory(const Registration& registration);

  // Accepts only the one host; writes the process-wide settings, the payload key, the
  // program cache folder and, with VANTRELL_RANDOM_SEED set, the engines' seeds.
  void load() override;
  void unload() override;
  void describe(OFX::ImageEffectDescriptor& descriptor) override;
  void describeInContext(OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum context) override;
  OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;

  const std::shared_ptr<platform::User>& user_container() const { return user_container_; }
  // The describer of a tool; null when the tool mask lacks it.
  const std::shared_ptr<EffectContext>& describer(Tool tool) const {
    return describers_[static_cast<std::size_t>(tool)];
  }

 private:
  std::string plugin_id_;
  std::string label_;
  std::string description_;
  std::string version_text_;
  std::int32_t tool_mask_;
  std::int32_t default_on_mask_;
  std::shared_ptr<platform::User> user_container_;
  ToolContexts describers_;
};

}  // namespace vantrell::ofx::VantrellNimbraOpenCL_x86_64::v7
