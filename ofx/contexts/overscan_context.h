#pragma once

#include <string>

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The overscan tool: the film gate and its shape, chosen from the process-wide gate
// repository, the perforations, the film's orientation and the framing. A frame writes every
// row and both menus (when not empty); a user's gate choice refills the shapes.
class OverscanContext : public TableContext {
 public:
  // An instance context fills the gate menu, and the shape menu for the menu's gate keeping
  // its saved shape when that gate offers it.
  OverscanContext(std::int32_t tool_mask, std::int32_t default_on_mask, std::shared_ptr<platform::User> container,
                  OFX::ImageEffect* effect);

  // User edits only: the gate or shape chosen, the tool switched (off refreshes the gate
  // image cache).
  State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State update_state(State state, const OFX::RenderArguments& args) override;

 private:
  // The repository's gates in catalogue order; the default gate is the default, and the value
  // when the menu has none.
  void fill_gate_selector();
  // The shapes of gate `gate_id` (none for an unknown gate), the first the default. The value
  // stays when `keep` is set and the gate offers it, else becomes the first shape.
  void fill_shape_selector(const std::string& gate_id, bool keep);
};

}  // namespace vantrell::ofx
