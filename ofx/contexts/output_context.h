#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The output tool: the global impact of the whole emulation; "Disable All Tools" leaves it.
class OutputContext : public TableContext {
 public:
  OutputContext(std::int32_t tool_mask, std::int32_t default_on_mask, std::shared_ptr<platform::User> container,
                OFX::ImageEffect* effect);
};

}  // namespace vantrell::ofx
