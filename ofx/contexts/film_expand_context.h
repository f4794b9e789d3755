#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The film expand tool: black and white point, colour mode; a frame always blends fully.
class FilmExpandContext : public TableContext {
 public:
  FilmExpandContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                    std::shared_ptr<platform::User> container, OFX::ImageEffect* effect);

  State update_state(State state, const OFX::RenderArguments& args) override;
};

}  // namespace vantrell::ofx
