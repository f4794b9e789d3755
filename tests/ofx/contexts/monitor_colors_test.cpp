// The monitor colours context: its listing with the group's open rule, the switches' mutual
// exclusion on user edits in both plug-in-edit modes, its frame writes and "Disable All Tools".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using MonitorColorsTest = ContextTest;

TEST_F(MonitorColorsTest, ListsTheMonitorGroupOpenOnlyForItsOwnDefaultOnMask) {
  const auto expected = [](const char* open) {
    return std::vector<std::string>{
        std::string(R"(group falseColorGroup "Monitor" short "Monitor" long "Monitor" hint "Monitor Group" )"
                    R"(script "falseColorGroup" enabled on open )") + open,
        R"(boolean falseColorEnabled "False Color IRE, 16 zones" default 0 short "Check False Colors" )"
        R"(long "Check False Colors" hint "" script "falseColorEnabled" evaluate on animates off enabled on)",
        R"(boolean clippingColorsEnabled "Clipping Indication" default 0 short "Clipping Indication" )"
        R"(long "Clipping Indication" hint "" script "clippingColorsEnabled" evaluate on animates off enabled on)",
    };
  };
  const struct {
    // The mask has to equal 0x2000 exactly for the group to be open. 0x2100 contains that bit but
    // also 0x100, so the group stays closed, as it does for 0x100 alone.
    std::uint32_t default_on;
    const char* open;
  } cases[] = {{0x2000, "on"}, {0x2100, "off"}, {0x100, "off"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.default_on);
    create({.tool_mask = 0x2000, .default_on_mask = c.default_on});
    EXPECT_EQ(group_listing("falseColorGroup"), expected(c.open));
    release();
  }
}

// Runs in each mode from edit_modes(), because clearing the other switch is itself an edit made
// during a change.
class MonitorColorsReactionTest : public EditModeTest {};

TEST_P(MonitorColorsReactionTest, SwitchesExcludeEachOtherOnUserEditsOnly) {
  // A user edit clears the other switch whatever the new value is. In the third row both are on
  // and false colour is switched off, and clipping goes off as well. With the plug-in or time as
  // the reason nothing is cleared, so both can end up on.
  const struct {
    const char* reason;
    const char* name;
    bool false_before, clipping_before;  // the values before the change, the changed one set anew
    bool false_on;                       // the changed switch's new value goes to `name`
    bool false_after, clipping_after;
  } cases[] = {
      {kOfxChangeUserEdited, "falseColorEnabled", false, true, true, true, false},
      {kOfxChangeUserEdited, "clippingColorsEnabled", true, false, true, false, true},
      {kOfxChangeUserEdited, "falseColorEnabled", true, true, false, false, false},
      {kOfxChangeUserEdited, "clippingColorsEnabled", false, false, false, false, false},
      {kOfxChangePluginEdited, "falseColorEnabled", false, true, true, true, true},
      {kOfxChangeTime, "clippingColorsEnabled", true, false, true, true, true},
  };
  create();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reason) + " " + c.name);
    // One instance serves all rows, so both switches are set again each time. The changed one is
    // then overwritten with its new value before the change is reported, as a host would do it.
    instance->param("falseColorEnabled")->set_value(numbers({c.false_before ? 1.0 : 0.0}));
    instance->param("clippingColorsEnabled")->set_value(numbers({c.clipping_before ? 1.0 : 0.0}));
    instance->param(c.name)->set_value(numbers({c.false_on ? 1.0 : 0.0}));
    change(c.name, c.reason);
    // The result is read from a frame, so it covers both the switch parameters and what is written
    // from them.
    const State state = frame();
    EXPECT_EQ(state.output.false_colors.enabled, c.false_after);
    EXPECT_EQ(state.output.clipping_colors.enabled, c.clipping_after);
  }
}

INSTANTIATE_TEST_SUITE_P(EditModes, MonitorColorsReactionTest, edit_modes(), edit_mode_name);

TEST_F(MonitorColorsTest, SwitchesAreReadAsCurrentValues) {
  create();
  // The switch is off at time 0 and on at time 10. The instance stands at 10 while the frame asks
  // for 0, so a true result means the current time was used and not the frame's.
  instance->param("falseColorEnabled")->set_value_at(0.0, numbers({0.0}));
  instance->param("falseColorEnabled")->set_value_at(10.0, numbers({1.0}));
  instance->set_time(10.0);
  EXPECT_TRUE(frame(0.0).output.false_colors.enabled);
}

TEST_F(MonitorColorsTest, DisableAllToolsSwitchesBothOff) {
  create();
  // Both are switched on by plain writes, which do not run the exclusion, so the button finds two
  // switches to clear.
  instance->param("falseColorEnabled")->set_value(numbers({1.0}));
  instance->param("clippingColorsEnabled")->set_value(numbers({1.0}));
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(instance->param("falseColorEnabled")->value_at(0.0), numbers({0.0}));
  EXPECT_EQ(instance->param("clippingColorsEnabled")->value_at(0.0), numbers({0.0}));
  const State state = frame();
  EXPECT_FALSE(state.output.false_colors.enabled);
  EXPECT_FALSE(state.output.clipping_colors.enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
