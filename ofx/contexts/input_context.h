#pragma once

#include <memory>
#include <string>

#include "ofx/contexts/camera_menus.h"
#include "ofx/contexts/param_table.h"
#include "processor/stream_input.h"

namespace vantrell::ofx {
namespace detail {

// The input stage, the catalogue of source colour spaces, and the input table built from it
// and from the camera-input switch; made before the TableContext that runs the table.
struct InputParts {
  InputParts();
  // Both made again from the host settings as they are now.
  void rebuild();
  std::shared_ptr<processor::video::StreamInputPlugin> stage;
  ParamTable table;
};

}  // namespace detail

// The input tool: the source colour space, the camera menus (vendor, model, camera profile)
// over the camera store with the selection kept in three hidden ids, the source
// compensations and the purple defringe.
class InputContext : private detail::InputParts, public TableContext {
 public:
  // An instance context builds its camera menus once.
  InputContext(std::int32_t tool_mask, std::int32_t default_on_mask, std::shared_ptr<platform::User> container,
               OFX::ImageEffect* effect);

  // Describes with the source list and camera menus of the host settings the factory's load
  // wrote, which may differ from those when the describer was made.
  void describe(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                OFX::ContextEnum context) override;

  // User edits with a container: a source change rebuilds the menus, a menu pick keeps its
  // element's id (and the first ids below it) and rebuilds them.
  State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State reload_profiles(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  // The rows, the source space, and for a camera source its camera profile.
  State update_state(State state, const OFX::RenderArguments& args) override;

 private:
  // Rebuilds the three menus, their Enabled states and the download button's visibility.
  void update_camera_selectors();
  // The space the source choice names; the stage's default for an id it does not list.
  StreamSpace selected_space() const;
  // The kept ids (empty without their parameters).
  CameraIds kept_ids() const;
  std::string kept(const char* name) const;
  void keep(const char* name, const std::string& id);
  // The id of the element the menu shows, by its option text.
  std::string selected_id(const char* menu, const MenuItems& items) const;
};

}  // namespace vantrell::ofx
