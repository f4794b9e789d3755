#pragma once

#include <string>

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The film profile tool: the film choice filled from the film store, the push/pull index,
// the film switch and, with tool bit 0x80000, the developer group.
class FilmProfileContext : public TableContext {
 public:
  // An instance context fills the film choice once.
  FilmProfileContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                     std::shared_ptr<platform::User> container, OFX::ImageEffect* effect);

  State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State reload_profiles(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  // Resolves the chosen film in the store, every frame, then writes the rows.
  State update_state(State state, const OFX::RenderArguments& args) override;

  // Rebuilds the options, default, value and Enabled state of "profileList" and the
  // visibility of the download button from the film store: one disabled placeholder while
  // the store lists nothing, else the listed profiles it returns.
  void update_profile_list();

 private:
  // The default film's id, kept from the first list that finds it in the store.
  std::string default_id_;
};

}  // namespace vantrell::ofx
