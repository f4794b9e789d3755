// The table kit over an instance that lacks some of a table's parameters: what a frame
// writes for each missing-handle policy.
#include <gtest/gtest.h>

#include "ofx/contexts/param_table.h"
#include "state/options.h"
#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

// Rows over parameters the vignette tool defines and names no tool defines.
ParamTable partial_table(Missing enabled_missing) {
  return ParamTable{
      Group{"partialGroup", "Partial"},
      {Switch{"vignetteMaskMode", "Mask Mode", [](State& s) -> auto& { return s.vignette_options.mask_view.mode; },
              Read::Current},
       Switch{"noSuchSwitch", "Switch", [](State& s) -> auto& { return s.grain_options.enabled; }},
       Slider{"noSuchSlider", "Slider", "", [](State& s) -> auto& { return s.vignette_options.exposure; }},
       Slider{"noSuchImpact", "Impact", "", [](State& s) -> auto& { return s.output.opacity; }, 1.0, true,
              Missing::WriteMax},
       IndexChoice{"noSuchChoice", "Choice", "", states::expand_mode_names, states::expand_mode_values,
                   [](State& s) -> auto& { return s.expand.value.mode; }}},
      Enabled{"noSuchEnabled", 0x1000, [](State& s) -> auto& { return s.vignette_options.enabled; },
              EnabledDefault::BitOrFlag, Read::Current, enabled_missing}};
}

using ParamTableTest = ContextTest;

TEST_F(ParamTableTest, MissingHandlesFollowTheirRowsPolicy) {
  create();
  set("vignetteMaskMode", numbers({1.0}));
  State incoming = get_default_state();
  incoming.vignette_options.enabled = true;
  incoming.vignette_options.mask_view.mode = false;
  incoming.grain_options.enabled = true;
  incoming.vignette_options.exposure.value = 1.75f;
  incoming.expand.value.mode = VNTR_Luminosity;
  incoming.output.opacity = {20.0f, 0.0f, 70.0f, 0.0f, 1.0f};
  for (const Missing missing : {Missing::WriteFalse, Missing::Keep}) {
    SCOPED_TRACE(static_cast<int>(missing));
    const ParamTable table = partial_table(missing);
    TableContext context(table, 0x139BF, 0x100, nullptr, &core());
    const State out = context.update_state(incoming, OFX::RenderArguments{});
    EXPECT_EQ(out.vignette_options.enabled, missing == Missing::Keep);
    EXPECT_TRUE(out.vignette_options.mask_view.mode);
    EXPECT_FALSE(out.grain_options.enabled);
    EXPECT_EQ(out.vignette_options.exposure.value, 1.75f);
    EXPECT_EQ(out.expand.value.mode, VNTR_Normal);
    EXPECT_EQ(out.output.opacity.value, 70.0f);
    // Disable writes the flag whether or not the parameter exists.
    EXPECT_FALSE(context.disable(incoming, OFX::InstanceChangedArgs{}, "allDisableButton").vignette_options.enabled);
  }
}

}  // namespace
}  // namespace vantrell::ofx::testing
