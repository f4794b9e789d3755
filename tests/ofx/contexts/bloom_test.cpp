// The bloom context over the presets of the "normal" fixture bundle (standard, glow; default
// "standard"): choosing, frames with a preset, and what stays after "Custom".
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ofx/contexts/tool_profiles.h"
#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using BloomTest = ContextTest;

// Unwraps the lookup directly, so the fixture bundle must hold "glow". Call it only once SetUp has
// pointed the bundle path at that fixture.
states::Bloom glow() {
  const auto list = get_tool_profile_list<states::Bloom>();
  return (*find_tool_profile(**list, "glow").value()).profile;
}

// The group is compared as a whole and in order, so adding, moving or rewording a bloom parameter
// means editing this list too. The config's usual default-on mask, 0x100, leaves Enabled at 0.
TEST_F(BloomTest, ListsTheBloomGroup) {
  const std::vector<std::string> expected{
      R"(group bloomGroup "Bloom" short "Bloom" long "Bloom" hint "Bloom" script "bloomGroup" enabled on open on)",
      R"(strchoice bloomProfileSelector "Profile" default  options [] short "Profile" long "Profile" )"
      R"(hint "Choose Bloom Profile" script "bloomProfileSelector" evaluate on animates off enabled on)",
      slider_listing("bloomHighlightsThreshold", "Highlights", "default 80 range [0, 100]", "Apply Highlights Threshold"),
      slider_listing("bloomFalloff", "Source Limiter", "default 30 range [0, 100]", "Apply Source Limiter Level"),
      slider_listing("bloomDetails", "Details", "default 50 range [0, 100]", "Apply Details Filter"),
      slider_listing("bloomDiffusionDepth", "Diffusion", "default 70 range [0, 100]", "Apply Diffusion Depth"),
      slider_listing("bloomAmplifyBrightness", "Amplify", "default 50 range [0, 100]",
                     "Apply Amplify Emitter Brightness"),
      slider_listing("bloomLightsMaskLevel", "Save Lights", "default 100 range [0, 100]", "Apply Save Lights Level"),
      slider_listing("bloomSaturation", "Saturation", "default 100 range [0, 100]", "Apply Bloom Saturation Level"),
      slider_listing("bloomImpact", "Impact", "default 60 range [0, 100]", "Apply Bloom Impact"),
      R"(boolean bloomMaskMode "Mask Mode" default 0 short "Mask Mode" long "Mask Mode" hint "" )"
      R"(script "bloomMaskMode" evaluate on animates off enabled on)",
      R"(boolean bloomCorrectionEnabled "Enabled" default 0 short "Enabled" long "Enabled" hint "" )"
      R"(script "bloomCorrectionEnabled" evaluate on animates off enabled on)",
  };
  create();
  EXPECT_EQ(group_listing("bloomGroup"), expected);
  release();
  // Defaults are fixed while the plug-in describes itself, so another mask needs a fresh create.
  // With 0x800 the last line of the group changes from default 0 to default 1.
  create({.default_on_mask = 0x800});
  EXPECT_EQ(group_listing("bloomGroup").back(),
            R"(boolean bloomCorrectionEnabled "Enabled" default 1 short "Enabled" long "Enabled" hint "" )"
            R"(script "bloomCorrectionEnabled" evaluate on animates off enabled on)");
}

TEST_F(BloomTest, ChoosingSetsEightSlidersAndClearsTheKeysOfSeven) {
  create();
  // Keys one slider that loses its keys when a preset is chosen and the one that keeps them.
  for (const char* name : {"bloomImpact", "bloomAmplifyBrightness"}) {
    instance->param(name)->set_value_at(4.0, numbers({10.0}));
  }
  set("bloomProfileSelector", {{}, "glow"});
  EXPECT_TRUE(instance->param("bloomImpact")->keys().empty());
  // Amplify keeps its key of 10 at time 4 but must still read 55 at time 0 below, so the choice
  // has to set the preset's value without wiping the animation.
  EXPECT_FALSE(instance->param("bloomAmplifyBrightness")->keys().empty());
  const std::vector<std::pair<std::string, double>> values{
      {"bloomHighlightsThreshold", 70}, {"bloomFalloff", 40},          {"bloomDetails", 30},
      {"bloomDiffusionDepth", 85},      {"bloomAmplifyBrightness", 55}, {"bloomLightsMaskLevel", 90},
      {"bloomSaturation", 80},          {"bloomImpact", 65}};
  for (const auto& [name, value] : values) {
    EXPECT_EQ(instance->param(name)->value_at(0.0), numbers({value})) << name;
    const int secret = instance->param(name)->properties().get_int(kOfxParamPropSecret);
    // Choosing a preset hides the sliders it drives. Amplify stays visible because it still counts
    // while the preset is chosen, as the next test shows.
    EXPECT_EQ(secret, name == "bloomAmplifyBrightness" ? 0 : 1) << name;
  }
}

// The expected record is the whole preset with a few fields replaced. Amplify, mask mode and the
// enabled switch come from their parameters. Impact is set to 1 but missing from the replacements,
// so the preset's own impact has to win over its hidden slider.
TEST_F(BloomTest, FrameTakesThePresetWithTheLiveRowsOverIt) {
  create();
  set("bloomProfileSelector", {{}, "glow"});
  set("bloomAmplifyBrightness", numbers({12.0}));
  set("bloomImpact", numbers({1.0}));
  set("bloomMaskMode", numbers({1.0}));
  set("bloomCorrectionEnabled", numbers({1.0}));
  State incoming = get_default_state();
  // `include` is expected to come through from the incoming State, since the group lists no
  // parameter for it.
  incoming.bloom_options.include = false;
  states::Bloom expected = glow();
  expected.bloom.brightness_amplify.value = 12.0f;
  expected.mask_view.mode = true;
  expected.enabled = true;
  expected.include = false;
  // `update` builds a new context, so the preset has to be found again from the selector's value
  // and not from anything the instance's own context remembers.
  EXPECT_EQ(update(Tool::Bloom, incoming).bloom_options, expected);
}

TEST_F(BloomTest, PresetFieldsWithoutSlidersStayAfterCustom) {
  create();
  // With the selector still empty, the slider defaults must give exactly the default State.
  EXPECT_EQ(frame().bloom_options, get_default_state().bloom_options);
  set("bloomProfileSelector", {{}, "glow"});
  // A frame has to run while the preset is chosen, so that the whole record reaches the instance's
  // parameter state before "Custom" takes over.
  frame();
  set("bloomProfileSelector", {{}, "custom"});
  set("bloomImpact", numbers({20.0}));
  const states::Bloom custom = frame().bloom_options;
  const states::Bloom preset = glow();
  EXPECT_EQ(custom.impact.value, 20.0f);
  // Impact follows the slider moved after "Custom", while falloff was not touched and stays where
  // the preset put it. The fields checked after this one have no parameter in the group, so no
  // slider could restore them.
  EXPECT_EQ(custom.falloff.value, preset.falloff.value);
  EXPECT_EQ(custom.basic_size, 720.0f);
  EXPECT_EQ(custom.edges_mask.edge_radius, preset.edges_mask.edge_radius);
  EXPECT_EQ(custom.edges_mask.edge_width, preset.edges_mask.edge_width);
  EXPECT_EQ(custom.bloom.inverse_mask, preset.bloom.inverse_mask);
}

TEST_F(BloomTest, EnabledSwitchDimsTheMaskModeForAnyReason) {
  create();
  // Reads the host's enabled property of the control, which says whether it is dimmed, not whether
  // the box is ticked.
  const auto mask_mode_enabled = [&] {
    return instance->param("bloomMaskMode")->properties().get_int(kOfxParamPropEnabled);
  };
  // The group listing describes this control as enabled, so the 0 here comes from creating the
  // instance with the switch off.
  EXPECT_EQ(mask_mode_enabled(), 0);
  set("bloomCorrectionEnabled", numbers({1.0}));
  EXPECT_EQ(mask_mode_enabled(), 1);
  // No frame has run yet: the change itself must write the switch into the parameter state.
  EXPECT_TRUE(core().param_state().bloom_options.enabled);
  for (const char* reason : {kOfxChangeUserEdited, kOfxChangePluginEdited}) {
    SCOPED_TRACE(reason);
    // `set_value` and `change` are used apart because `set` reports a user edit, while this loop
    // picks the reason itself. Going to 1 first makes the step to 0 a real change in each round.
    instance->param("bloomCorrectionEnabled")->set_value(numbers({1.0}));
    change("bloomCorrectionEnabled", reason);
    instance->param("bloomCorrectionEnabled")->set_value(numbers({0.0}));
    change("bloomCorrectionEnabled", reason);
    EXPECT_EQ(mask_mode_enabled(), 0);
    EXPECT_FALSE(core().param_state().bloom_options.enabled);
  }
  // The loop leaves the switch at 0; the button must keep it there, both in the parameter and in
  // the State of the next frame.
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(instance->param("bloomCorrectionEnabled")->value_at(0.0), numbers({0.0}));
  EXPECT_FALSE(frame().bloom_options.enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
