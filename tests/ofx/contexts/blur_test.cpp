// The blur context: its listing, the gang over the three radii in both plug-in-edit modes, its
// frame writes, "Disable All Tools", and the group it shares with film expand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using BlurTest = ContextTest;

// Serves in both masks: in `tool_mask` it brings in the blur parameters, in `default_on_mask` it
// can turn Enabled on. The config's usual tool mask, 0x139BF, lacks this bit, so the tests here
// pass it themselves.
constexpr std::uint32_t kBlur = 0x40000000;

// Starts with a space because `radius` appends it straight after the closing quote of the script
// name.
const std::string kRadius = R"( increment 1 type Scale coordinates Canonical evaluate on animates on enabled on)";

std::string radius(const char* name, const char* label, const char* hint) {
  return std::string("double ") + name + " \"" + label + "\" default 4 range [0, 120] short \"" + label +
         "\" long \"" + label + "\" hint \"" + hint + "\" script \"" + name + "\"" + kRadius;
}

std::string boolean(const char* name, const char* label, int default_value) {
  return std::string("boolean ") + name + " \"" + label + "\" default " + std::to_string(default_value) +
         " short \"" + label + "\" long \"" + label + "\" hint \"\" script \"" + name +
         "\" evaluate on animates off enabled on";
}

// Enabled defaults to on when the default-on mask is exactly the blur bit. Holding the bit is not
// enough: with 0x100 added the default is 0 again.
TEST_F(BlurTest, ListsTheBlurGroupWithEnabledOnlyForItsOwnDefaultOnMask) {
  const struct {
    std::uint32_t default_on;
    int enabled;
  } cases[] = {{kBlur, 1}, {kBlur | 0x100, 0}, {0x100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.default_on);
    // Blur alone in the tool mask keeps the film expand rows out of the group the two tools share.
    create({.tool_mask = kBlur, .default_on_mask = c.default_on});
    const std::vector<std::string> expected{
        R"(group blurGroup "Blur" short "Blur" long "Blur" hint "Blur" script "blurGroup" enabled on open on)",
        radius("blurRRadius", "Red Radius", "Apply Blur Red Channel"),
        radius("blurGRadius", "Green Radius", "Apply Blur Green Channel"),
        radius("blurBRadius", "Blue Radius", "Apply Blur Blue Channel"),
        boolean("blurGang", "Gang", 1),
        boolean("blurEnabled", "Enabled", c.enabled),
        boolean("blurLegacy", "Legacy", 0),
    };
    EXPECT_EQ(group_listing("blurGroup"), expected);
    release();
  }
}

TEST_F(BlurTest, SharesOneGroupWithFilmExpand) {
  create({.tool_mask = 0x10 | kBlur});
  const std::vector<std::string> listing = group_listing("blurGroup");
  // Eleven lines are the group's own, four from film expand and six from blur. It is an ASSERT
  // because the next lines index into the listing.
  ASSERT_EQ(listing.size(), 11u);
  EXPECT_EQ(listing[0], R"(group blurGroup "Blur" short "Blur" long "Blur" hint "Blur" script "blurGroup" )"
                        R"(enabled on open on)");
  std::vector<std::string> names;
  // Cuts each line before its quoted label, leaving type and name: `boolean blurGang "Gang"
  // default 1 ...` becomes `boolean blurGang`.
  for (std::size_t i = 1; i < listing.size(); ++i) names.push_back(listing[i].substr(0, listing[i].find(" \"")));
  EXPECT_EQ(names, (std::vector<std::string>{"double blackPoint", "double whitePoint", "choice colorMode",
                                             "boolean expandEnabled", "double blurRRadius", "double blurGRadius",
                                             "double blurBRadius", "boolean blurGang", "boolean blurEnabled",
                                             "boolean blurLegacy"}));
  std::istringstream text(describe());
  std::size_t groups = 0;
  // `group_listing` stops at the first line after the group, so a second group of the same name
  // further down would not show there. Counting over the whole listing finds it.
  for (std::string line; std::getline(text, line);) groups += line.starts_with("  group blurGroup ") ? 1 : 0;
  EXPECT_EQ(groups, 1u);
}

class BlurReactionTest : public EditModeTest {
 protected:
  // Red, green, blue: the column order of `after` in the steps below.
  std::vector<double> radii() {
    std::vector<double> values;
    for (const char* name : {"blurRRadius", "blurGRadius", "blurBRadius"}) {
      values.push_back(instance->param(name)->value_at(0.0).numbers.at(0));
    }
    return values;
  }
};

// The steps run on one instance and build on each other. With the gang on, a user edit copies its
// radius to the other two, while a plug-in edit or a time change moves just its own: green 3 after
// 7, 7, 7 gives 7, 3, 7. Turning the gang back on does not level the radii; they stay 20, 3, 7
// until green 9 makes them 9, 9, 9.
TEST_P(BlurReactionTest, GangKeepsTheRadiiEqualOnUserEdits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* step;
    const char* reason;
    const char* name;  // the radius set, or the gang
    double value;
    std::vector<double> after;
  } steps[] = {
      {"red 10", kOfxChangeUserEdited, "blurRRadius", 10.0, {10.0, 10.0, 10.0}},
      {"then blue 7", kOfxChangeUserEdited, "blurBRadius", 7.0, {7.0, 7.0, 7.0}},
      {"plug-in edit", kOfxChangePluginEdited, "blurGRadius", 3.0, {7.0, 3.0, 7.0}},
      {"time change", kOfxChangeTime, "blurRRadius", 5.0, {5.0, 3.0, 7.0}},
      {"gang off", kOfxChangeUserEdited, "blurGang", 0.0, {5.0, 3.0, 7.0}},
      {"gang off, red 20", kOfxChangeUserEdited, "blurRRadius", 20.0, {20.0, 3.0, 7.0}},
      {"gang on", kOfxChangeUserEdited, "blurGang", 1.0, {20.0, 3.0, 7.0}},
      {"green 9", kOfxChangeUserEdited, "blurGRadius", 9.0, {9.0, 9.0, 9.0}},
      {"red NaN", kOfxChangeUserEdited, "blurRRadius", nan, {nan, nan, nan}},
  };
  create({.tool_mask = kBlur});
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    instance->param(s.name)->set_value(numbers({s.value}));
    change(s.name, s.reason);
    const std::vector<double> after = radii();
    for (std::size_t i = 0; i < after.size(); ++i) {
      // NaN never compares equal, even to itself, so the last step needs its own check. A NaN
      // typed by the user spreads through the gang like any other number.
      if (std::isnan(s.after[i])) {
        EXPECT_TRUE(std::isnan(after[i])) << i;
      } else {
        EXPECT_EQ(after[i], s.after[i]) << i;
      }
    }
  }
}

TEST_P(BlurReactionTest, EqualRadiiSetNothing) {
  create({.tool_mask = kBlur});
  // Drops whatever the plug-in set while the instance was created, so the next call returns just
  // the edits made by the reaction.
  take_plugin_edits();
  set("blurRRadius", numbers({4.0}));
  // All three radii start at the default 4, so setting red to 4 leaves nothing to copy.
  EXPECT_TRUE(take_plugin_edits().empty());
  set("blurRRadius", numbers({6.0}));
  // Exactly two sets, and red is not among them: the source radius is not written back, and the
  // host's reports of the two copies start no further round. This has to hold whether those
  // reports come at once or after the action.
  EXPECT_EQ(take_plugin_edits(), (std::vector<std::string>{"blurGRadius", "blurBRadius"}));
}

// The mode without reports is left out, since these tests are about the host answering the
// plug-in's own sets.
INSTANTIATE_TEST_SUITE_P(EditModes, BlurReactionTest, edit_modes(), edit_mode_name);

// The values are stored without reporting a change, so the frame pass has to read the parameters
// itself.
TEST_F(BlurTest, FrameWritesTheParametersUngangedAtTheirTimes) {
  create({.tool_mask = kBlur});
  instance->param("blurGang")->set_value(numbers({0.0}));
  instance->param("blurEnabled")->set_value(numbers({1.0}));
  instance->param("blurLegacy")->set_value(numbers({1.0}));
  instance->param("blurRRadius")->set_value(numbers({10.0}));
  instance->param("blurBRadius")->set_value_at(0.0, numbers({0.0}));
  // Two keys make blue a ramp from 0 at time 0 to 100 at time 10, so the frame at time 2 must read
  // 20. A frame that ignored its time would give another value.
  instance->param("blurBRadius")->set_value_at(10.0, numbers({100.0}));
  const State state = frame(2.0);
  const auto& b = state.blur_options;
  EXPECT_FALSE(b.gang);
  EXPECT_TRUE(b.enabled);
  EXPECT_TRUE(b.legacy);
  EXPECT_EQ(b.red_radius.value, 10.0f);
  // Green was never set and the gang is off, so it stays at its default and does not follow red.
  EXPECT_EQ(b.green_radius.value, 4.0f);
  EXPECT_EQ(b.blue_radius.value, 20.0f);
  EXPECT_EQ(b.blue_radius.in_max, 120.0f);
}

// Blur is not among the tools this button turns off: the switch must stay 1 in the parameter and
// reach the next State.
TEST_F(BlurTest, DisableAllToolsLeavesIt) {
  create({.tool_mask = kBlur});
  instance->param("blurEnabled")->set_value(numbers({1.0}));
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(instance->param("blurEnabled")->value_at(0.0), numbers({1.0}));
  EXPECT_TRUE(frame().blur_options.enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
