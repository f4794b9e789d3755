// The test host's answers to the plug-in's own value sets, by mode: a user's switching on of
// false colours while clipping is on makes the monitor colours context set clipping off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using PluginEditsTest = EditModeTest;

// The expected list depends on the mode. The user's begin and changed lines come first in all
// three. Off then ends at once, Immediate nests the plug-in's three lines before the user's end,
// and Queued puts them after it. Off therefore expects three entries and the other two modes six.
TEST_P(PluginEditsTest, ThePluginsOwnSetIsReportedAsTheModeSays) {
  const std::string user = kOfxChangeUserEdited;
  const std::string plugin = kOfxChangePluginEdited;
  const std::vector<std::string> user_change{"begin " + user, "changed falseColorEnabled " + user};
  const std::vector<std::string> plugin_change{"begin " + plugin, "changed clippingColorsEnabled " + plugin,
                                               "end " + plugin};
  std::vector<std::string> expected = user_change;
  switch (GetParam()) {
    case ofxhost::PluginEdits::Off: expected.push_back("end " + user); break;
    case ofxhost::PluginEdits::Immediate:
      expected.insert(expected.end(), plugin_change.begin(), plugin_change.end());
      expected.push_back("end " + user);
      break;
    case ofxhost::PluginEdits::Queued:
      expected.push_back("end " + user);
      expected.insert(expected.end(), plugin_change.begin(), plugin_change.end());
      break;
  }
  create();
  // Clipping has to be on before false colours are switched on, or the plug-in would have nothing
  // to switch off.
  instance->param("clippingColorsEnabled")->set_value(numbers({1.0}));
  // Drops the actions gathered so far, because the comparison below is exact and must see only
  // those of the user's edit.
  instance->take_change_actions();
  take_plugin_edits();  // what the instance set up on creation
  set("falseColorEnabled", numbers({1.0}));
  EXPECT_EQ(instance->take_change_actions(), expected);
  // The plug-in's set is recorded and takes effect in every mode, Off included; the mode decides
  // only whether and when the host reports it.
  EXPECT_EQ(take_plugin_edits(), std::vector<std::string>{"clippingColorsEnabled"});
  EXPECT_EQ(instance->param("clippingColorsEnabled")->value_at(0.0), numbers({0.0}));
}

TEST_P(PluginEditsTest, QueuedEditsAreReportedInOrder) {
  create({.tool_mask = 0x40000000});
  instance->take_change_actions();
  set("blurGRadius", numbers({9.0}));
  std::vector<std::string> changed;
  // Dropping the begin and end lines removes the difference between nested and queued reports, so
  // one list serves both modes.
  for (const std::string& action : instance->take_change_actions()) {
    if (action.starts_with("changed ")) changed.push_back(action);
  }
  const std::string plugin = kOfxChangePluginEdited;
  const std::vector<std::string> reported{"changed blurGRadius " + std::string(kOfxChangeUserEdited),
                                          "changed blurRRadius " + plugin, "changed blurBRadius " + plugin};
  // Off keeps only the user's blurGRadius line; the other modes also expect the plug-in's two
  // sets, blurRRadius before blurBRadius.
  EXPECT_EQ(changed, GetParam() == ofxhost::PluginEdits::Off ? std::vector<std::string>{reported[0]} : reported);
}

INSTANTIATE_TEST_SUITE_P(EditModes, PluginEditsTest,
                         ::testing::Values(ofxhost::PluginEdits::Off, ofxhost::PluginEdits::Immediate,
                                           ofxhost::PluginEdits::Queued),
                         edit_mode_name);

}  // namespace
}  // namespace vantrell::ofx::testing
