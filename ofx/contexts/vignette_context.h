#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The vignette tool: exposure, size, feather, aspect ratio, the centre the overlay edits and
// the mask view; the centre turns a quarter with a horizontal overscan frame.
class VignetteContext : public TableContext {
 public:
  VignetteContext(std::int32_t tool_mask, std::int32_t default_on_mask, std::shared_ptr<platform::User> container,
                  OFX::ImageEffect* effect);

  State update_state(State state, const OFX::RenderArguments& args) override;
};

}  // namespace vantrell::ofx
