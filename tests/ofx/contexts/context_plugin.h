#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ofx/contexts/param_table.h"
#include "ofx/contexts/tool_profiles.h"
#include "ofx/interaction.h"
#include "ofx/tool_table.h"
#include "tests/ofx/test_effect.h"
#include "tools/ofxhost/plugin.h"

namespace vantrell::ofx::testing {

// A parameter value of numbers.
inline ofxhost::ParamValue numbers(std::vector<double> values) { return {std::move(values), ""}; }
// A string choice's value.
inline ofxhost::ParamValue option(std::string id) { return {{}, std::move(id)}; }

// The record of the preset `id` of the tool's process-wide list (the fixture bundle's).
template <class Record>
Record listed_preset(const std::string& id) {
  return (*find_tool_profile(**get_tool_profile_list<Record>(), id).value()).profile;
}

// The listing line of a double slider whose three labels are `label`: `numbers` holds its
// default and range ("default 0 range [-2, 2]").
inline std::string slider_line(const std::string& name, const std::string& label, const std::string& hint,
                               const std::string& numbers, const std::string& increment = "1") {
  return "double " + name + " \"" + label + "\" " + numbers + " short \"" + label + "\" long \"" + label +
         "\" hint \"" + hint + "\" script \"" + name + "\" increment " + increment +
         " type Scale coordinates Canonical evaluate on animates on enabled on";
}

// The listing line of a scale double in a group: "default … range […]" in `numbers`.
std::string slider_listing(const std::string& name, const std::string& label, const std::string& numbers,
                           const std::string& hint, const std::string& increment = "1", bool secret = false);

// The masks the next instance of the context test plug-in is built with, tables it describes
// after the tools', the profile container and the profile program: `on_kavrinor` (the
// bundle's program when empty) stands for a download into the stores.
struct ContextConfig {
  std::uint32_t tool_mask = 0x139BF;
  std::uint32_t default_on_mask = 0x100;
  std::vector<const ParamTable*> tables{};
  std::shared_ptr<platform::User> container{};
  std::function<void()> on_kavrinor{};
};

// Runs `start` with the plug-in's next instances built from `config`; the instance keeps the
// container and profile program, the next start begins without them.
void with_context_config(const ContextConfig& config, const std::function<void()>& start);

// A test plug-in with its own factory that describes through the tool table, with the
// vignette-centre overlay, and whose instances run the installed contexts, driven through the
// test host. The State a frame pass returns is the instance's parameter state.
class ContextTest : public InProcessPlugin {
 protected:
  using InProcessPlugin::InProcessPlugin;
  void SetUp() override;

  // Loads and describes the plug-in and creates an instance.
  void create(const ContextConfig& config = {});
  // The lines of the described group `name` in the filter context's listing, its own line
  // first, without indent.
  std::vector<std::string> group_listing(const std::string& name);

  // Sets a parameter as the user does (the host reports the change).
  void set(const std::string& name, const ofxhost::ParamValue& value);
  // A change as the host reports it, inside begin and end.
  void change(const std::string& name, const std::string& reason);
  // Runs a frame pass at `time` and returns the State it wrote.
  State frame(double time = 0.0);
  // One context of the tool over the instance's parameters (the instance's masks with the
  // tool's bits, so the instance may lack its parameters), given `state` at the instance's
  // time: what its `update_state` returns.
  State update(Tool tool, State state);
  // A new context of the tool over the instance's parameters, as a reloaded project makes it.
  std::shared_ptr<EffectContext> context(Tool tool);
  // A context of `table` over the instance's parameters, with the instance's masks.
  TableContext table_context(const ParamTable& table);
  // The describe listing of the plug-in.
  std::string describe();
  // The values the plug-in set since the last call, in order.
  std::vector<std::string> take_plugin_edits() { return instance->take_plugin_edits(); }

 private:
  ContextConfig config_;
};

// A ContextTest whose host answers the plug-in's own value sets as the parameter says:
// immediately or queued after the action (edit_modes()).
class EditModeTest : public ContextTest, public ::testing::WithParamInterface<ofxhost::PluginEdits> {
 protected:
  EditModeTest() : ContextTest(ofxhost::HostConfig{.notify_plugin_edits = GetParam()}) {}
};

inline auto edit_modes() { return ::testing::Values(ofxhost::PluginEdits::Immediate, ofxhost::PluginEdits::Queued); }
inline std::string edit_mode_name(const ::testing::TestParamInfo<ofxhost::PluginEdits>& info) {
  switch (info.param) {
    case ofxhost::PluginEdits::Off: return "Off";
    case ofxhost::PluginEdits::Immediate: return "Immediate";
    case ofxhost::PluginEdits::Queued: return "Queued";
  }
  return "";
}

}  // namespace vantrell::ofx::testing
