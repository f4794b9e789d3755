#pragma once

#include "ofx/contexts/preset_table.h"

namespace vantrell::ofx {

// The bloom tool: its presets, or eight sliders under "custom"; a preset's record with the
// amplify slider, the mask view and the Enabled switch over it. The mask view is enabled
// while the tool is.
class BloomContext : public PresetContext {
 public:
  BloomContext(std::int32_t tool_mask, std::int32_t default_on_mask, std::shared_ptr<platform::User> container,
               OFX::ImageEffect* effect);
};

}  // namespace vantrell::ofx
