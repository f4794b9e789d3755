#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The film compression tool: impact, white point, tonal range and colour density.
class FilmCompressionContext : public TableContext {
 public:
  FilmCompressionContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                         std::shared_ptr<platform::User> container, OFX::ImageEffect* effect);
};

}  // namespace vantrell::ofx
