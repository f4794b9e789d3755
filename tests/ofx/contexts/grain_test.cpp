// The grain context over the presets of the "normal" fixture bundle (standard, fine, coarse;
// default "fine"): the choice a new instance offers, choosing, frames in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx/contexts/tool_profiles.h"
#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using GrainTest = ContextTest;

// The parameters a preset takes over: hidden while a preset is chosen and shown on "custom".
// grainAmount is left out on purpose, as it stays visible and editable in both modes.
const std::vector<std::string> kDriven{"grainResolutionFactor", "grainSizeScale", "grainShadows",
                                       "grainMidtones",         "grainHighlights", "grainColorAmount",
                                       "grainResolutionType",   "grainTypeGenerator"};

// Returns the preset's record by value, so it does not depend on the local list. The id has to be
// one of the bundle's presets, since the result is used without a check.
states::Grain fixture_preset(const std::string& id) {
  const auto list = get_tool_profile_list<states::Grain>();
  return (*find_tool_profile(**list, id).value()).profile;
}

// A string value: the first member stays empty and only the text is filled.
ofxhost::ParamValue text(const std::string& value) { return {{}, value}; }

TEST_F(GrainTest, ListsTheGrainGroup) {
  // These are the described parameters, before a preset acts on them: the choice has no options
  // yet and the amount defaults to 20. The next test sees the options filled in and the default at
  // 12.
  const std::vector<std::string> expected{
      R"(group grainGroup "Film Grain" short "Film Grain Emulation" long "Film Grain Emulation" )"
      R"(hint "Film Grain" script "grainGroup" enabled on open on)",
      R"(strchoice grainProfileSelector "Profile" default  options [] short "Profile" long "Profile" )"
      R"(hint "Choose Film Grain Profile" script "grainProfileSelector" evaluate on animates off enabled on)",
      slider_listing("grainSizeScale", "Size", "default 1 range [1, 48]", "Apply Grain Size", "0.01"),
      slider_listing("grainAmount", "Amount", "default 20 range [0, 100]", "Apply Total Grain Amount", "1"),
      slider_listing("grainResolutionFactor", "Film Resolution", "default 75 range [0, 100]", "Apply Total Film Resolution",
             "0.10000000000000001"),
      slider_listing("grainShadows", "Shadows", "default 50 range [0, 100]", "Apply Grain Shadows Amount", "1"),
      slider_listing("grainMidtones", "Midtones", "default 75 range [0, 100]", "Apply Grain Midtones Amount", "1"),
      slider_listing("grainHighlights", "Highlights", "default 50 range [0, 100]", "Apply Grain Highlights Amount", "1"),
      slider_listing("grainColorAmount", "Chroma", "default 50 range [0, 100]", "Apply Grain Chroma Amount", "1"),
      R"(choice grainResolutionType "Film Type" default 0 options [Negative, Positive] short "Film Type" )"
      R"(long "Film Type" hint "Film Type\n\nNegative: Negative\nPositive: Positive" script "grainResolutionType" )"
      R"(evaluate on animates off enabled on)",
      R"(choice grainTypeGenerator "Mode" default 0 options [Analogue, Noise] short "Mode" long "Mode" )"
      R"(hint "Generator Mode\n\nAnalogue: Analogue Grain\nNoise: Noise Grain" script "grainTypeGenerator" )"
      R"(evaluate on animates off enabled on)",
      slider_listing("grainClusterSize", "Uniformity", "default 1.6 range [0.4, 3]", "Apply Grain Uniformity Amount", "0.001",
             true),
      R"(boolean grainIsClustered "Clustered" default 1 secret short "Clustered" long "Clustered" hint "" )"
      R"(script "grainIsClustered" evaluate on animates on enabled on)",
      R"(boolean grainEnabled "Enabled" default 1 short "Enabled" long "Enabled" hint "" )"
      R"(script "grainEnabled" evaluate on animates off enabled on)",
  };
  create();
  EXPECT_EQ(group_listing("grainGroup"), expected);
}

TEST_F(GrainTest, NewInstanceStartsOnTheDefaultPreset) {
  create();
  const auto& selector = instance->param("grainProfileSelector")->properties();
  // "custom" comes first and is not a preset; the bundle's presets follow in bundle order, not
  // sorted by id.
  EXPECT_EQ(selector.strings(kOfxParamPropChoiceEnum), (std::vector<std::string>{"custom", "standard", "fine", "coarse"}));
  EXPECT_EQ(selector.strings(kOfxParamPropChoiceOption), (std::vector<std::string>{"Custom", "Standard", "Fine", "Coarse"}));
  EXPECT_EQ(instance->param("grainProfileSelector")->value_at(0.0).text, "fine");
  EXPECT_EQ(instance->param("grainProfileSelector")->default_value().text, "fine");
  for (const std::string& name : kDriven) {
    EXPECT_EQ(instance->param(name)->properties().get_int(kOfxParamPropSecret), 1) << name;
  }
  // The amount is the one preset value the user can still adjust without going to "custom".
  EXPECT_EQ(instance->param("grainAmount")->properties().get_int(kOfxParamPropSecret), 0);
  // The default preset's numbers, which replace the described defaults: size scale 2 instead of 1
  // and amount 12 instead of 20, for example.
  const std::vector<std::pair<std::string, double>> defaults{
      {"grainAmount", 12},     {"grainResolutionFactor", 90}, {"grainSizeScale", 2},
      {"grainShadows", 40},    {"grainMidtones", 60},         {"grainHighlights", 35},
      {"grainColorAmount", 30}, {"grainResolutionType", 0},   {"grainTypeGenerator", 0}};
  for (const auto& [name, value] : defaults) {
    EXPECT_EQ(instance->param(name)->default_value(), numbers({value})) << name;
  }
}

// The steps share one instance: the values "coarse" leaves behind are what "custom" starts from.
TEST_F(GrainTest, ChoosingAPresetAndBackToCustom) {
  create();
  // Both parameters are animated first, to show that choosing a preset treats them differently.
  instance->param("grainSizeScale")->set_value_at(5.0, numbers({10.0}));
  instance->param("grainAmount")->set_value_at(5.0, numbers({70.0}));
  set("grainProfileSelector", text("coarse"));
  // A driven parameter loses its keys, since leftover animation would override the preset's
  // constant. The amount keeps its keys and only takes the preset's 45 at time 0.
  EXPECT_TRUE(instance->param("grainSizeScale")->keys().empty());
  EXPECT_FALSE(instance->param("grainAmount")->keys().empty());
  EXPECT_EQ(instance->param("grainSizeScale")->value_at(0.0), numbers({6.0}));
  EXPECT_EQ(instance->param("grainResolutionFactor")->value_at(0.0), numbers({40.0}));
  EXPECT_EQ(instance->param("grainAmount")->value_at(0.0), numbers({45.0}));

  const states::Grain coarse = fixture_preset("coarse");
  // A new key at time 8 gives the amount an animated value that differs from the preset's 45.
  instance->param("grainAmount")->set_value_at(8.0, numbers({80.0}));
  // In preset mode the frame is the preset's record with the amount alone taken from its
  // parameter: everything from "coarse", with 80 in place of 45.
  states::Grain expected = coarse;
  expected.amount.value = 80.0f;
  EXPECT_EQ(frame(8.0).grain_options, expected);

  set("grainProfileSelector", text("custom"));
  // Going back to "custom" shows all the driven parameters again.
  for (const std::string& name : kDriven) {
    EXPECT_EQ(instance->param(name)->properties().get_int(kOfxParamPropSecret), 0) << name;
  }
  set("grainSizeScale", numbers({3.0}));
  set("grainClusterSize", numbers({0.5}));
  const states::Grain custom = frame(8.0).grain_options;
  EXPECT_EQ(custom.scale.value, 3.0f);
  EXPECT_EQ(custom.cluster_size, 0.5f);
  // Not edited since the preset, so it still has the 40 that "coarse" wrote; switching to "custom"
  // resets nothing.
  EXPECT_EQ(custom.resolution_factor.value, 40.0f);
  // These three have no parameter in the group listing, so in custom mode they can come only from
  // the last preset.
  EXPECT_EQ(custom.canvas_size, coarse.canvas_size);
  EXPECT_EQ(custom.rotation, coarse.rotation);
  EXPECT_EQ(custom.is_colored, coarse.is_colored);
  // Only the value follows the parameter; the bounds stay those of the preset.
  EXPECT_EQ(custom.amount, (states::BoundedValue{80.0f, coarse.amount.min, coarse.amount.max}));
}

// Both choices store an option index, so 1 means "Noise" for the mode and "Positive" for the film
// type. They are set to 1 with no keys, and a frame at time 3 sees them.
TEST_F(GrainTest, ChoicesAreReadAsCurrentValues) {
  create();
  set("grainProfileSelector", text("custom"));
  set("grainTypeGenerator", numbers({1.0}));
  set("grainResolutionType", numbers({1.0}));
  const states::Grain grain = frame(3.0).grain_options;
  EXPECT_EQ(grain.type, 1);
  EXPECT_EQ(grain.resolution_type, 1);
}

// An id with no preset leaves the incoming grain record as it is instead of falling back to the
// default preset. Even the amount stays at 64 and is not read from its parameter.
TEST_F(GrainTest, UnknownIdKeepsTheRecord) {
  create();
  set("grainProfileSelector", text("gone"));
  State incoming = get_default_state();
  incoming.grain_options.amount.value = 64.0f;
  // The switch is the exception: it starts as false here and comes out true, because grainEnabled
  // is still applied.
  incoming.grain_options.enabled = false;
  states::Grain expected = incoming.grain_options;
  expected.enabled = true;
  EXPECT_EQ(update(Tool::Grain, incoming).grain_options, expected);
}

// The selector's value is changed each time, but the reported reason is not a user edit, so
// neither visibility nor the driven values may follow.
TEST_F(GrainTest, OnlyUserEditsChooseOrChangeVisibility) {
  create();
  instance->param("grainProfileSelector")->set_value(text("custom"));
  change("grainProfileSelector", kOfxChangePluginEdited);
  change("grainProfileSelector", kOfxChangeTime);
  EXPECT_EQ(instance->param("grainSizeScale")->properties().get_int(kOfxParamPropSecret), 1);
  instance->param("grainProfileSelector")->set_value(text("coarse"));
  change("grainProfileSelector", kOfxChangePluginEdited);
  // A user's choice of "coarse" would have written 6. The 1 is the described default, so the
  // default preset's 2 was set as the parameter's default and not as its value.
  EXPECT_EQ(instance->param("grainSizeScale")->value_at(0.0), numbers({1.0}));
}

TEST_F(GrainTest, DisableAllToolsSwitchesItOff) {
  create();
  // Grain has to be on beforehand, or the check after the button would prove nothing.
  EXPECT_TRUE(frame().grain_options.enabled);
  change("allDisableButton", kOfxChangeUserEdited);
  // The switch itself is written, and that is why the frame requested afterwards comes out
  // disabled.
  EXPECT_EQ(instance->param("grainEnabled")->value_at(0.0), numbers({0.0}));
  EXPECT_FALSE(frame().grain_options.enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
