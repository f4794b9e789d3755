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
  // Only the first row names a parameter that exists, so the others show what happens without a
  // handle. The accessors return references into the State, so a row can both read and write its
  // field. The caller picks the policy of the Enabled row; the slider and the choice name none and
  // show their defaults.
  return ParamTable{
      Group{"partialGroup", "Partial"},
      {Switch{"vignetteMaskMode", "Mask Mode", "", [](State& s) -> auto& { return s.vignette_options.mask_view.mode; },
              {.read = Read::Current}},
       Switch{"noSuchSwitch", "Switch", "", [](State& s) -> auto& { return s.grain_options.enabled; },
              {.missing = Missing::WriteFalse}},
       Slider{"noSuchSlider", "Slider", "", [](State& s) -> auto& { return s.vignette_options.exposure; }},
       Slider{"noSuchImpact", "Impact", "", [](State& s) -> auto& { return s.output.opacity; },
              {.missing = Missing::WriteMax}},
       IndexChoice{"noSuchChoice", "Choice", "", states::expand_mode_names, states::expand_mode_values,
                   [](State& s) -> auto& { return s.expand.value.mode; }},
       Enabled{"noSuchEnabled", 0x1000, [](State& s) -> auto& { return s.vignette_options.enabled; },
               {.read = Read::Current, .missing = enabled_missing}}}};
}

using ParamTableTest = ContextTest;

TEST_F(ParamTableTest, MissingHandlesFollowTheirRowsPolicy) {
  create();
  set("vignetteMaskMode", numbers({1.0}));
  // Incoming values are chosen to differ from what a writing row would leave, so a written field
  // can be told from one that was kept.
  State incoming = get_default_state();
  incoming.vignette_options.enabled = true;
  incoming.vignette_options.mask_view.mode = false;
  incoming.grain_options.enabled = true;
  incoming.vignette_options.exposure.value = 1.75f;
  incoming.expand.value.mode = VNTR_Luminosity;
  // The value is 20 and the range ends at 70. WriteMax must give 70, the maximum of this incoming
  // setting, and not the 100 that the impact slider normally reaches.
  incoming.output.opacity = {20.0f, 0.0f, 70.0f, 0.0f, 1.0f};
  for (const Missing missing : {Missing::WriteFalse, Missing::Keep}) {
    SCOPED_TRACE(static_cast<int>(missing));
    const ParamTable table = partial_table(missing);
    // The context is built directly over the plug-in's running instance, so its rows look up their
    // parameters there by name.
    TableContext context(table, 0x139BF, 0x100, nullptr, &core());
    const State out = context.update_state(incoming, OFX::RenderArguments{});
    // WriteFalse turns the incoming true into false, and Keep passes it on.
    EXPECT_EQ(out.vignette_options.enabled, missing == Missing::Keep);
    // The row whose parameter exists still works normally: its value 1 replaces the incoming
    // false.
    EXPECT_TRUE(out.vignette_options.mask_view.mode);
    EXPECT_FALSE(out.grain_options.enabled);
    // A slider row without a policy keeps the incoming value.
    EXPECT_EQ(out.vignette_options.exposure.value, 1.75f);
    // A choice row without a policy does not keep its value: the incoming VNTR_Luminosity becomes
    // VNTR_Normal.
    EXPECT_EQ(out.expand.value.mode, VNTR_Normal);
    EXPECT_EQ(out.output.opacity.value, 70.0f);
    // Disable writes the flag whether or not the parameter exists.
    EXPECT_FALSE(context.disable(incoming, OFX::InstanceChangedArgs{}, "allDisableButton").vignette_options.enabled);
  }
}

// Every row kind, a row and a second group hidden without tool bits 0x400 and 0x40, and rows
// and a group the tool mask leaves out.
const ParamTable kEveryKind{
    Group{"kitGroup", {"Kit", "Kit Short", "Kit Long"}, "Kit Hint", true},
    {Integer{"kitPeriod", "Period", "Period Hint", [](State& s) -> auto& { return s.film_breath.period; },
             Integer::Range{1, 120}},
     Integer{"kitFalloff", "Falloff", "", [](State& s) -> auto& { return s.bloom_options.falloff; }, std::nullopt,
             {.evaluate = false}},
     Integer{"kitHash", "Hash", "", {.animates = false, .secret = true}},
     StrChoice{"kitSource", "Source", "Source Hint", {{"a", "Alpha"}, {"b", "Beta"}}, "b"},
     PushButton{"kitButton", "Press", "Press Hint"},
     HiddenString{"kitVendor", "none"},
     Switch{"kitInverted", {"Inverted", "Inv", "Inverted Switch"}, "Inverted Hint",
            [](State& s) -> auto& { return s.export_options.enabled.camera_profile; },
            {.evaluate = false, .invert = true}},
     Slider{"kitShownWith", "Shown", "", [](State& s) -> auto& { return s.bloom_options.impact; },
            {.shown_with = 0x400}},
     Slider{"kitLeftOut", "Left Out", "", [](State& s) -> auto& { return s.bloom_options.impact; },
            {.mask = 0x40000000}},
     Group{"kitSecondGroup", "Second", "Second Hint", false, 0, 0, 0x40},
     Enabled{"kitSecondEnabled", 0x80, [](State& s) -> auto& { return s.print_options.color_head.enabled; },
             {.labels = {"Enabled", "Enabled", "Enable Second"}, .animates = std::nullopt}},
     Group{"kitAbsentGroup", "Absent", "", {}, 0, 0x40},
     Switch{"kitAbsent", "Absent", "", [](State& s) -> auto& { return s.bloom_options.enabled; }}}};

TEST_F(ParamTableTest, ListsEveryRowKind) {
  // The configuration takes the table's address, so the table has to outlive the instance; a
  // constant at namespace scope does.
  create({.tables = {&kEveryKind}});
  // The integer and slider rows carry no default, only an accessor into the State, which is where
  // 3, 30 and 60 come from. The falloff row gives no range and still lists [0, 100], while the
  // hash row has no accessor and so lists 0 with no range. A row hidden by shown_with is still
  // defined, but marked secret.
  const std::vector<std::string> first{
      R"(group kitGroup "Kit" short "Kit Short" long "Kit Long" hint "Kit Hint" script "kitGroup" enabled on )"
      R"(open on)",
      R"(integer kitPeriod "Period" default 3 range [1, 120] short "Period" long "Period" hint "Period Hint" )"
      R"(script "kitPeriod" evaluate on animates on enabled on)",
      R"(integer kitFalloff "Falloff" default 30 range [0, 100] short "Falloff" long "Falloff" hint "" )"
      R"(script "kitFalloff" evaluate off animates on enabled on)",
      R"(integer kitHash "Hash" default 0 secret short "Hash" long "Hash" hint "" script "kitHash" evaluate on )"
      R"(animates off enabled on)",
      R"(strchoice kitSource "Source" default b options [a "Alpha", b "Beta"] short "Source" long "Source" )"
      R"(hint "Source Hint" script "kitSource" evaluate on animates off enabled on)",
      R"(pushbutton kitButton "Press" short "Press" long "Press" hint "Press Hint" script "kitButton" )"
      R"(evaluate off enabled on)",
      R"(string kitVendor "kitVendor" default none secret short "kitVendor" long "kitVendor" hint "" )"
      R"(script "kitVendor" evaluate on animates off enabled on)",
      R"(boolean kitInverted "Inverted" default 0 short "Inv" long "Inverted Switch" hint "Inverted Hint" )"
      R"(script "kitInverted" evaluate off animates off enabled on)",
      R"(double kitShownWith "Shown" default 60 range [0, 100] secret short "Shown" long "Shown" hint "" )"
      R"(script "kitShownWith" increment 1 type Scale coordinates Canonical evaluate on animates on enabled on)",
  };
  // The group is secret because tool bit 0x40 is not in the mask, yet its Enabled row is not
  // marked secret itself. That row also animates, since it clears the animates setting, unlike the
  // plain switch in the first group.
  const std::vector<std::string> second{
      R"(group kitSecondGroup "Second" secret short "Second" long "Second" hint "Second Hint" )"
      R"(script "kitSecondGroup" enabled on open off)",
      R"(boolean kitSecondEnabled "Enabled" default 0 short "Enabled" long "Enable Second" hint "" )"
      R"(script "kitSecondEnabled" evaluate on animates on enabled on)",
  };
  EXPECT_EQ(group_listing("kitGroup"), first);
  EXPECT_EQ(group_listing("kitSecondGroup"), second);
  // The group's mask also removes the rows that follow it: kitAbsent has no mask of its own and is
  // still not defined. The slider kitLeftOut is dropped by its own mask while its group stays.
  EXPECT_TRUE(group_listing("kitAbsentGroup").empty());
  EXPECT_EQ(instance->param("kitLeftOut"), nullptr);
  EXPECT_EQ(instance->param("kitAbsent"), nullptr);
}

TEST_F(ParamTableTest, FrameWritesIntegersAndInvertedSwitches) {
  create({.tables = {&kEveryKind}});
  set("kitPeriod", numbers({12.0}));
  set("kitFalloff", numbers({55.0}));
  set("kitShownWith", numbers({10.0}));
  // A second context over the same table and instance, so that update_state can be called directly
  // and its result inspected.
  TableContext context = table_context(kEveryKind);
  State out = context.update_state(get_default_state(), OFX::RenderArguments{});
  // The same row kind writes two kinds of field: a plain integer here, and below it the value
  // inside a ranged setting, whose limits stay as they were.
  EXPECT_EQ(out.film_breath.period, 12);
  EXPECT_EQ(out.bloom_options.falloff.value, 55.0f);
  EXPECT_EQ(out.bloom_options.falloff.in_max, 100.0f);
  // The parameter holds 10, but its row is hidden without tool bit 0x400, so the frame leaves the
  // State's own impact in place.
  EXPECT_EQ(out.bloom_options.impact.value, get_default_state().bloom_options.impact.value) << "not fetched";
  // The switch is inverted: its default 0 writes true here, and after it is set to 1 the next
  // frame writes false.
  EXPECT_TRUE(out.export_options.enabled.camera_profile);
  set("kitInverted", numbers({1.0}));
  out = context.update_state(get_default_state(), OFX::RenderArguments{});
  EXPECT_FALSE(out.export_options.enabled.camera_profile);
  EXPECT_FALSE(context.disable(out, {}, "allDisableButton").print_options.color_head.enabled);
}

// Links over the vignette's parameters: an ordered pair of the gradient sliders, the Enabled
// switch driving the mask mode's Enabled property, and a gang that resets on switching.
ParamTable links_table(Reason reason) {
  // The rows reuse parameters that the vignette tool already defines, so no table has to be
  // registered with the plug-in. The links name their parameters and all three get the same
  // reason, which lets a test choose whether plug-in edits count.
  return ParamTable{
      Group{"linksGroup", "Links"},
      {Slider{"vignetteGradientSize", "Low", "", [](State& s) -> auto& { return s.vignette_options.gradient[0]; }},
       Slider{"vignetteGradientFeather", "High", "",
              [](State& s) -> auto& { return s.vignette_options.gradient[1]; }},
       Slider{"vignetteExposure", "Exposure", "", [](State& s) -> auto& { return s.vignette_options.exposure; }},
       Slider{"vignetteRatio", "Ratio", "", [](State& s) -> auto& { return s.vignette_options.ratio; }},
       Switch{"vignettePositionInteraction", "Gang", "",
              [](State& s) -> auto& { return s.vignette_options.position.in_progress; }},
       Switch{"vignetteMaskMode", "Mask", "", [](State& s) -> auto& { return s.vignette_options.mask_view.mode; }},
       Enabled{"vignetteEnabled", 0x1000, [](State& s) -> auto& { return s.vignette_options.enabled; }}},
      {OrderedPair{"vignetteGradientSize", "vignetteGradientFeather", reason},
       EnabledMaskMode{"vignetteEnabled", "vignetteMaskMode", reason},
       Gang{.gang = "vignettePositionInteraction",
            .members = {"vignetteExposure", "vignetteRatio"},
            .reset_on_gang = true,
            .reason = reason}}};
}

// Reads the parameter in the host, not the State, because the links act on parameters. The at(0)
// call throws if the value has no number.
double value_of(ofxhost::Instance& instance, const std::string& name) {
  return instance.param(name)->value_at(0.0).numbers.at(0);
}

TEST_F(ParamTableTest, LinksReactForTheirReasons) {
  const OFX::InstanceChangeReason user = OFX::eChangeUserEdit;
  const OFX::InstanceChangeReason plugin = OFX::eChangePluginEdit;
  // One change as it is reported to the links. The after values are the parameters' values, so a
  // row with equal pairs expects the link to do nothing.
  const struct {
    Reason link_reason;
    OFX::InstanceChangeReason reason;
    std::string name;
    double low, high;  // gradient size and feather before the change
    double low_after, high_after;
  } pairs[] = {
      {Reason::Any, user, "vignetteGradientSize", 70, 40, 70, 70},
      {Reason::Any, plugin, "vignetteGradientFeather", 70, 40, 40, 40},
      {Reason::Any, user, "vignetteGradientSize", 30, 40, 30, 40},
      {Reason::Any, user, "vignetteGradientSize", 40, 40, 40, 40},
      {Reason::Any, user, "vignetteExposure", 70, 40, 70, 40},
      {Reason::UserEdit, plugin, "vignetteGradientSize", 70, 40, 70, 40},
      {Reason::UserEdit, user, "vignetteGradientFeather", 70, 40, 40, 40},
  };
  create();
  // With size 70 and feather 40, a report for size raises the feather to 70, and a report for
  // feather lowers the size to 40: the slider that was edited keeps its value and the other one
  // follows. Pairs already in order, equal values, a name outside the pair and a reason the link
  // does not accept leave both alone.
  for (const auto& c : pairs) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.low) + " " + std::to_string(static_cast<int>(c.link_reason)));
    // Set directly, with no change reported, so the pair can be put out of order before the link
    // sees it.
    instance->param("vignetteGradientSize")->set_value(numbers({c.low}));
    instance->param("vignetteGradientFeather")->set_value(numbers({c.high}));
    // The accepted reason is part of the table, so each case needs a table of its own.
    const ParamTable table = links_table(c.link_reason);
    TableContext context = table_context(table);
    context.changed_param(get_default_state(), OFX::InstanceChangedArgs{.reason = c.reason}, c.name);
    EXPECT_EQ(value_of(*instance, "vignetteGradientSize"), c.low_after);
    EXPECT_EQ(value_of(*instance, "vignetteGradientFeather"), c.high_after);
  }
}

TEST_F(ParamTableTest, EnabledDrivesTheMaskModeForAnyReason) {
  create();
  const ParamTable table = links_table(Reason::Any);
  TableContext context = table_context(table);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    instance->param("vignetteEnabled")->set_value(numbers({on ? 1.0 : 0.0}));
    // The incoming flag is the opposite of the switch, so a matching result must have been read
    // from the parameter during this pass.
    State incoming = get_default_state();
    incoming.vignette_options.enabled = !on;
    const State out =
        context.changed_param(incoming, OFX::InstanceChangedArgs{.reason = OFX::eChangePluginEdit}, "vignetteEnabled");
    EXPECT_EQ(out.vignette_options.enabled, on);
    // The mask mode's Enabled property, which lets a host grey the control out, follows the
    // switch; its value is not what the link changes.
    EXPECT_EQ(instance->param("vignetteMaskMode")->properties().get_int(kOfxParamPropEnabled), on ? 1 : 0);
    // Another name leaves flag and property alone.
    EXPECT_EQ(context.changed_param(incoming, {}, "vignetteMaskMode").vignette_options.enabled, !on);
  }
}

TEST_F(ParamTableTest, GangCopiesTheEditedMemberAndResetsWhenSwitchedOn) {
  create();
  // The gang accepts user edits only. The empty arguments passed below count as a user edit, as
  // the copy made once the gang is on shows.
  const ParamTable table = links_table(Reason::UserEdit);
  TableContext context = table_context(table);
  // Reads both members again on each call, so every check sees the parameters as the last pass
  // left them.
  const auto values = [&] {
    return std::vector<double>{value_of(*instance, "vignetteExposure"), value_of(*instance, "vignetteRatio")};
  };
  instance->param("vignetteExposure")->set_value(numbers({1.5}));
  context.changed_param(get_default_state(), {}, "vignetteExposure");
  EXPECT_EQ(values(), (std::vector<double>{1.5, 0.0})) << "gang off";
  instance->param("vignettePositionInteraction")->set_value(numbers({1.0}));
  // The exposure is reported again without a new value. With the gang on, this is enough to copy
  // its 1.5 to the ratio.
  context.changed_param(get_default_state(), {}, "vignetteExposure");
  EXPECT_EQ(values(), (std::vector<double>{1.5, 1.5}));
  instance->param("vignetteRatio")->set_value(numbers({-20.0}));
  // The gang is still on, but the reason is a plug-in edit, so the exposure keeps 1.5 and does not
  // take the ratio's -20.
  context.changed_param(get_default_state(), {.reason = OFX::eChangePluginEdit}, "vignetteRatio");
  EXPECT_EQ(values(), (std::vector<double>{1.5, -20.0})) << "plug-in edit";
  // Reporting the gang switch itself while it is on resets the members instead of copying one to
  // the other: 1.5 and -20 become -0.25 and 0, a separate value for each.
  context.changed_param(get_default_state(), {}, "vignettePositionInteraction");
  EXPECT_EQ(values(), (std::vector<double>{-0.25, 0.0})) << "switched on";
}

}  // namespace
}  // namespace vantrell::ofx::testing
