#pragma once

#include <string>
#include <vector>

#include "ofx/contexts/param_table.h"
#include "profiles/print_profile_list.h"

namespace vantrell::ofx {

// The film print tool: the print corrections and, with tool bit 0x40, the print choice over
// the process-wide print list; the colour head with its ganged filters and the tones.
class FilmPrintContext : public TableContext {
 public:
  // An instance context fills the print choice once.
  FilmPrintContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                   std::shared_ptr<platform::User> container, OFX::ImageEffect* effect);

  State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  // User edits only: the gang, then a print choice sets up its target white.
  State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State reload_profiles(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  // The rows, the tones' switch with the colour head's, then the chosen print resolved.
  State update_state(State state, const OFX::RenderArguments& args) override;

  // Rebuilds the process-wide print list from the print store, takes this context's copy of
  // it and rebuilds "printProfileList" (options, default, value), the target white's Enabled
  // state and the visibility of the download button from the copy.
  void update_profile_list();

 private:
  // The target white is enabled exactly for an entry whose print ISO index applies.
  void enable_target_white(const PrintProfileEntry& entry);

  std::vector<PrintProfileEntry> prints_;
};

}  // namespace vantrell::ofx
