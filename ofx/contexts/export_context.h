#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The export tool: the LUT options the exported document carries, and the export button.
// The options do not evaluate on change and the shell exports before the change pass, so a
// change of either option writes both export fields at once.
class ExportContext : public TableContext {
 public:
  ExportContext(std::int32_t tool_mask, std::int32_t default_on_mask, std::shared_ptr<platform::User> container,
                OFX::ImageEffect* effect);

  State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
};

}  // namespace vantrell::ofx
