#pragma once

#include "ofx/contexts/preset_table.h"

namespace vantrell::ofx {

// The film damage tool: its presets, or under "custom" five rows per damage type of the patch
// catalogue, in catalogue order, and the global period, opacity and chromaticity; the total
// amount, the amount jitter and the Enabled switch over a preset's record. Under "custom" a
// frame writes every damage type entry that has rows; choosing a preset sets the rows of the
// types it holds. Switching the tool off by hand empties the patch image cache.
class FilmDamageContext : public PresetContext {
 public:
  FilmDamageContext(std::int32_t tool_mask, std::int32_t default_on_mask, std::shared_ptr<platform::User> container,
                    OFX::ImageEffect* effect);

  State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State update_state(State state, const OFX::RenderArguments& args) override;

 private:
  // Writes the damage type rows into every entry of the State named after a catalogue type.
  void write_damage_types(State& state, double time) const;
  // Sets the total amount and the rows of each damage type the chosen preset holds.
  void choose_damage_types();
};

}  // namespace vantrell::ofx
