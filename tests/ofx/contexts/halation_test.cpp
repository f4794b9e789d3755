// The halation context over the presets of the "normal" fixture bundle (standard, a version-1
// record, and warm; default "standard"): its listing with and without the blue compensation
// bit, the threshold order, Enabled driving the mask mode, and frames in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using HalationTest = ContextTest;

// Fixes what the halation sliders share, a range of 0 to 100 and the "1" after the hint, so a row
// below gives only its default and whether it is secret. slider("halationHue", "Hue", "Apply
// Halation Hue", 50) passes on "default 50 range [0, 100]".
std::string slider(const std::string& name, const std::string& label, const std::string& hint, int value,
                   bool secret = false) {
  return slider_listing(name, label, "default " + std::to_string(value) + " range [0, 100]", hint, "1", secret);
}

// The result is compared as a whole vector, so a parameter added, moved or reworded in the group
// must be changed here at the same position. The flag changes only the blue compensation row: it
// stays in the list either way and merely gains the secret mark.
std::vector<std::string> listing(bool defringe_secret) {
  // The selector row expects an empty default and no options, although other tests here pick
  // "warm" and "custom" on the instance.
  return {
      R"(group halationGroup "Halation" short "Halation" long "Processing Halation From Red Wave Components" )"
      R"(hint "Halation" script "halationGroup" enabled on open on)",
      R"(strchoice halationProfileSelector "Profile" default  options [] short "Profile" long "Profile" )"
      R"(hint "Choose Halation Profile" script "halationProfileSelector" evaluate on animates off enabled on)",
      slider("halationExposureThresholdLow", "Source Limiter", "Set Source Brightness Limiter", 0),
      slider("halationExposureThresholdHigh", "Background Gain", "Set Background Gain Level", 80),
      slider("halationEdgeBlending", "Smoothness", "Set Halation Smoothness", 0),
      slider("halationDiffusion", "Local Diffusion", "Apply Local Halation Diffusion", 15),
      slider("halationSaveLights", "Global Diffusion", "Apply Global Halation and Scattering", 15),
      slider("halationPower", "Amplify", "Apply Halation Amplify", 40),
      slider("halationHue", "Hue", "Apply Halation Hue", 50),
      slider("halationDefringe", "Blue Comp.", "Set Blue Compensation under Halation", 0, defringe_secret),
      slider("halationOpacity", "Impact", "Apply Halation Impact", 80),
      R"(boolean halationMaskMode "Mask Mode" default 0 short "Mask Mode" long "Mask Mode" hint "" )"
      R"(script "halationMaskMode" evaluate on animates off enabled on)",
      R"(boolean halationEnabled "Enabled" default 0 short "Enabled" long "Enabled" hint "" )"
      R"(script "halationEnabled" evaluate on animates off enabled on)",
  };
}

TEST_F(HalationTest, ListsTheHalationGroupWithBlueCompensationOnlyWithItsBit) {
  // 0x600 is 0x200 plus 0x400, so 0x400 is the bit that brings the blue compensation slider into
  // view.
  for (const std::uint32_t mask : {0x200u, 0x600u}) {
    SCOPED_TRACE(mask);
    create({.tool_mask = mask});
    EXPECT_EQ(group_listing("halationGroup"), listing(mask == 0x200));
    // Each round needs a new instance, because the tool mask is given to create().
    release();
  }
}

TEST_F(HalationTest, BlueCompensationComesOnlyFromAPresetOrTheStateWithoutItsBit) {
  // With a preset chosen, both masks must give the preset's 25 in the frame. With "custom", 0x600
  // writes the slider's 35, while 0x200 ignores the slider and lets the incoming 7 through.
  for (const std::uint32_t mask : {0x200u, 0x600u}) {
    SCOPED_TRACE(mask);
    create({.tool_mask = mask});
    set("halationProfileSelector", option("warm"));
    // Without the bit the preset leaves the slider at its default 0, so the 25 checked next cannot
    // have come from the parameter.
    EXPECT_EQ(instance->param("halationDefringe")->value_at(0.0), numbers({mask == 0x200 ? 0.0 : 25.0}));
    EXPECT_EQ(frame().halation_options.blue_compensation.value, 25.0f) << "the preset's";
    set("halationProfileSelector", option("custom"));
    set("halationDefringe", numbers({35.0}));
    // 7 differs from the preset's 25, the slider's 35 and the slider default 0, so the result
    // tells which source was used.
    State incoming = get_default_state();
    incoming.halation_options.blue_compensation.value = 7.0f;
    EXPECT_EQ(update(Tool::Halation, incoming).halation_options.blue_compensation.value,
              mask == 0x200 ? 7.0f : 35.0f);
    release();
  }
}

TEST_F(HalationTest, CustomFramesWriteTheSlidersMaskModeAndEnabled) {
  create({.tool_mask = 0x600});
  set("halationProfileSelector", option("custom"));
  // Each slider gets a number of its own, so two parameters wired to each other's fields would
  // show up as swapped values.
  const std::vector<std::pair<const char*, double>> rows{
      {"halationExposureThresholdLow", 10}, {"halationExposureThresholdHigh", 90}, {"halationEdgeBlending", 20},
      {"halationDiffusion", 30},            {"halationSaveLights", 40},            {"halationPower", 50},
      {"halationHue", 60},                  {"halationDefringe", 70},              {"halationOpacity", 5}};
  for (const auto& [name, value] : rows) set(name, numbers({value}));
  set("halationMaskMode", numbers({1.0}));
  set("halationEnabled", numbers({1.0}));
  const auto& h = frame().halation_options;
  // The order must match the rows above, since the two lists are compared by position:
  // halationEdgeBlending goes to smoothness, halationDiffusion to local_diffusion and
  // halationSaveLights to global_diffusion.
  const std::vector<float> written{h.exposure.low.value,    h.exposure.high.value,    h.smoothness.value,
                                   h.local_diffusion.value, h.global_diffusion.value, h.power.value,
                                   h.hue.value,             h.blue_compensation.value, h.opacity.value};
  EXPECT_EQ(written, (std::vector<float>{10, 90, 20, 30, 40, 50, 60, 70, 5}));
  EXPECT_TRUE(h.mask_view.mode);
  EXPECT_TRUE(h.enabled);
  // No slider here stands for basic_size, so it has to come through with its default.
  EXPECT_EQ(h.basic_size, get_default_state().halation_options.basic_size);
}

TEST_F(HalationTest, PresetFramesTakeTheRecordWithAmplifyMaskModeEnabledAndInclude) {
  create({.tool_mask = 0x600});
  // These are the sliders a preset drives. Amplify is left out because it stays visible and
  // editable. The mask includes 0x400, so halationDefringe is hidden here by the preset and not by
  // a missing bit.
  const std::vector<std::string> hidden{"halationExposureThresholdLow", "halationExposureThresholdHigh",
                                        "halationEdgeBlending",         "halationDiffusion",
                                        "halationSaveLights",           "halationHue",
                                        "halationDefringe",             "halationOpacity"};
  for (const std::string& name : hidden) {
    EXPECT_EQ(instance->param(name)->properties().get_int(kOfxParamPropSecret), 1) << name;
  }
  EXPECT_EQ(instance->param("halationPower")->properties().get_int(kOfxParamPropSecret), 0);
  // The key at time 4 is there so that choosing the preset meets an animated parameter. The
  // preset's 60 must then be read at time 0.
  instance->param("halationPower")->set_value_at(4.0, numbers({12.0}));
  set("halationProfileSelector", option("warm"));
  EXPECT_EQ(instance->param("halationPower")->value_at(0.0), numbers({60.0})) << "keys kept, value set";
  set("halationEnabled", numbers({1.0}));
  State incoming = get_default_state();
  // The incoming state switches include off to show that the frame keeps this field instead of
  // taking it from the preset.
  incoming.halation_options.include = false;
  const State out = update(Tool::Halation, incoming);
  // The expected record starts as the listed preset and then replaces just the fields with another
  // source: include from the incoming state, power from its slider, mask mode and enabled from
  // their switches. Comparing whole records catches any other field that strays from the preset.
  states::Halation expected = listed_preset<states::Halation>("warm");
  expected.include = false;
  // Amplify is read at the instance's current time, because the key set above can make it differ
  // from the preset's 60.
  expected.power.value = static_cast<float>(instance->param("halationPower")->value_at(instance->time()).numbers[0]);
  expected.mask_view.mode = false;
  expected.enabled = true;
  EXPECT_EQ(out.halation_options, expected);
}

TEST_F(HalationTest, VersionOneRecordKeepsTheDefaultSmoothness) {
  create({.tool_mask = 0x200});
  EXPECT_EQ(listed_preset<states::Halation>("standard").smoothness, get_default_state().halation_options.smoothness);
  EXPECT_EQ(listed_preset<states::Halation>("warm").smoothness, get_default_state().halation_options.smoothness);
  // 60 is not the slider default of 80, which shows that the record's own values were read and
  // only the smoothness fell back.
  EXPECT_EQ(listed_preset<states::Halation>("standard").exposure.high.value, 60.0f);
}

TEST_F(HalationTest, EnabledWritesTheFlagInItsChangePassForAnyReason) {
  create({.tool_mask = 0x200});
  const auto halation = context(Tool::Halation);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    instance->param("halationEnabled")->set_value(numbers({on ? 1.0 : 0.0}));
    State incoming = get_default_state();
    // The incoming flag is the opposite of the switch, so a context that merely passed the state
    // through would fail in both rounds.
    incoming.halation_options.enabled = !on;
    const State out =
        halation->changed_param(incoming, OFX::InstanceChangedArgs{.reason = OFX::eChangePluginEdit}, "halationEnabled");
    EXPECT_EQ(out.halation_options.enabled, on);
  }
}

// Runs the reactions once for each mode from edit_modes(), as they write parameters from within a
// change.
class HalationReactionTest : public EditModeTest {};

TEST_P(HalationReactionTest, ThresholdsStayInOrder) {
  // In the first row high is 80 and low is then raised to 85, so both end at 85. In the second,
  // low is 30 and high drops to 20, so both end at 20. The bound just edited always wins.
  const struct {
    const char* changed;
    double low, high;  // the other one is set first, then the changed one as the user does
    double low_after, high_after;
  } cases[] = {
      {"halationExposureThresholdLow", 85, 80, 85, 85},   // low raised above high drags high
      {"halationExposureThresholdHigh", 30, 20, 20, 20},  // high lowered below low drags low
      {"halationExposureThresholdLow", 50, 50, 50, 50},   // equal values stay
      {"halationExposureThresholdHigh", 10, 60, 10, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.changed) + " " + std::to_string(c.low));
    create({.tool_mask = 0x200});
    const bool low_changed = std::string(c.changed) == "halationExposureThresholdLow";
    // A plain set_value puts the other bound in place without reporting a user change, so the
    // ordering rule runs for the second edit alone.
    instance->param(low_changed ? "halationExposureThresholdHigh" : "halationExposureThresholdLow")
        ->set_value(numbers({low_changed ? c.high : c.low}));
    set(c.changed, numbers({low_changed ? c.low : c.high}));
    EXPECT_EQ(instance->param("halationExposureThresholdLow")->value_at(0.0), numbers({c.low_after}));
    EXPECT_EQ(instance->param("halationExposureThresholdHigh")->value_at(0.0), numbers({c.high_after}));
    release();
  }
}

TEST_P(HalationReactionTest, ChoosingSetsHighFirst) {
  create({.tool_mask = 0x200});
  // Drops the edits recorded while the instance was created, so the next call returns just those
  // caused by the choice.
  take_plugin_edits();
  set("halationProfileSelector", option("warm"));
  const std::vector<std::string> edits = take_plugin_edits();
  // Must stop the test on a short list, as the next lines index the first two entries.
  ASSERT_GE(edits.size(), 2u);
  EXPECT_TRUE(edits[0].starts_with("halationExposureThresholdHigh")) << edits[0];
  EXPECT_TRUE(edits[1].starts_with("halationExposureThresholdLow")) << edits[1];
  EXPECT_EQ(instance->param("halationExposureThresholdLow")->value_at(0.0), numbers({20.0}));
  EXPECT_EQ(instance->param("halationExposureThresholdHigh")->value_at(0.0), numbers({70.0}));
}

TEST_P(HalationReactionTest, EnabledGreysOutTheMaskMode) {
  create({.tool_mask = 0x200});
  const auto mask_mode_enabled = [&] {
    return instance->param("halationMaskMode")->properties().get_int(kOfxParamPropEnabled);
  };
  // Checked before any change is sent, so the state can only come from building the context.
  EXPECT_EQ(mask_mode_enabled(), 0) << "the constructor follows Enabled (off)";
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    set("halationEnabled", numbers({on ? 1.0 : 0.0}));
    EXPECT_EQ(mask_mode_enabled(), on ? 1 : 0);
  }
  set("halationEnabled", numbers({1.0}));
  // Enabled was switched on just before, so the button has something to clear. Both the parameter
  // and the next frame must show it off.
  change("allDisableButton", kOfxChangeUserEdited);
  EXPECT_EQ(instance->param("halationEnabled")->value_at(0.0), numbers({0.0}));
  EXPECT_FALSE(frame().halation_options.enabled);
}

INSTANTIATE_TEST_SUITE_P(EditModes, HalationReactionTest, edit_modes(), edit_mode_name);

}  // namespace
}  // namespace vantrell::ofx::testing
