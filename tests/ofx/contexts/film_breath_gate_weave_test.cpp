// The film breath and gate weave contexts over the presets of the "normal" fixture bundle
// (standard, and "odd" with period 0 and length -3; default "standard"): their listings, frames
// in both modes with the include byte, time curves over the odd preset, choosing and "Disable All Tools".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "processor/time_curve_set.h"
#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using FilmBreathGateWeaveTest = ContextTest;

// Two bits, 0x8000 and 0x4000, so every test here gets both groups in one instance.
constexpr std::uint32_t kBothTools = 0xC000;

// Only the default differs between these sliders; the range is [0, 100] throughout, and the shared
// helper supplies the rest of the line.
std::string slider(const std::string& name, const std::string& label, const std::string& hint, int value) {
  return slider_listing(name, label, "default " + std::to_string(value) + " range [0, 100]", hint);
}

// The two spaces after "default" are deliberate: an empty default value is printed between them.
// The option list is empty too, so the listing does not show the preset names.
std::string selector(const std::string& name, const std::string& hint) {
  return "strchoice " + name + R"( "Profile" default  options [] short "Profile" long "Profile" hint ")" + hint +
         "\" script \"" + name + "\" evaluate on animates off enabled on";
}

// The range starts at 1, yet a preset may hold a smaller period: the odd one has 0, which reaches
// the state from its record and not through this parameter.
std::string period(const std::string& name, const std::string& hint) {
  return "integer " + name + R"( "Period" default 3 range [1, 120] short "Period" long "Period" hint ")" + hint +
         "\" script \"" + name + "\" evaluate on animates on enabled on";
}

std::string enabled(const std::string& name) {
  return "boolean " + name + R"( "Enabled" default 0 short "Enabled" long "Enabled" hint "" script ")" + name +
         R"(" evaluate on animates off enabled on)";
}

// Reads the property from the live instance rather than from the listing, because whether a
// parameter is hidden changes with the chosen profile.
bool secret(ofxhost::Instance& instance, const std::string& name) {
  return instance.param(name)->properties().get_int(kOfxParamPropSecret) == 1;
}

TEST_F(FilmBreathGateWeaveTest, ListsBothGroups) {
  create({.tool_mask = kBothTools});
  // The comparison covers order as well as text, so moving, adding or removing a parameter in a
  // group means changing this list too.
  EXPECT_EQ(group_listing("filmBreath"),
            (std::vector<std::string>{
                R"(group filmBreath "Film Breath" short "Film Breath" long "Film Breath" hint "Film Breath" )"
                R"(script "filmBreath" enabled on open on)",
                selector("filmBreathProfileSelector", "Choose Film Breath profile"),
                period("filmBreathPeriod", "Breath Duration In Frames"),
                slider("filmBreathExposure", "Exposure", "Exposure Breath", 10),
                slider("filmBreathContrast", "Tonal Contrast", "Tonal Contrast Breath", 10),
                slider("filmBreathColor", "Color", "Color Breath", 10),
                slider("filmBreathImpact", "Impact", "Total Impact Breath", 100),
                enabled("filmBreathEnabled"),
            }));
  EXPECT_EQ(group_listing("gateWeave"),
            (std::vector<std::string>{
                R"(group gateWeave "Gate Weave" short "Gate Weave" long "Gate Weave" hint "Gate Weave" )"
                R"(script "gateWeave" enabled on open on)",
                selector("gateWeaveProfileSelector", "Choose Gate Weave profile"),
                period("gateWeavePeriod", "Gate Weave Duration In Frames"),
                slider("gateWeaveOffset_x", "Translation X", "Horizontal translation Gate Weave Impact", 10),
                slider("gateWeaveOffset_y", "Translation Y", "Vertical translation Gate Weave Impact", 10),
                slider("gateWeaveRotate", "Rotation", "Rotation Gate Weave Impact", 5),
                slider("gateWeaveImpact", "Impact", "Total Impact Gate Weave", 100),
                R"(boolean gateWeaveKeepSize "Auto Zoom" default 1 short "Zoom and Keep Source Size" )"
                R"(long "Zoom and Keep Source Size" hint "" script "gateWeaveKeepSize" evaluate on animates off )"
                R"(enabled on)",
                enabled("gateWeaveEnabled"),
            }));
}

TEST_F(FilmBreathGateWeaveTest, CustomFramesWriteTheParametersAtTheirTimes) {
  create({.tool_mask = kBothTools});
  set("filmBreathProfileSelector", option("custom"));
  set("gateWeaveProfileSelector", option("custom"));
  for (const char* name : {"filmBreathPeriod", "gateWeavePeriod"}) {
    // Two keys, 2 at time 0 and 12 at time 10, tell the frames apart: the one at 10 must have
    // period 12 and the one at 0 period 2, so a context that ignored the frame time would fail.
    instance->param(name)->set_value_at(0.0, numbers({2.0}));
    instance->param(name)->set_value_at(10.0, numbers({12.0}));
  }
  // Each value differs from its listed default and no two sliders share a number, so a parameter
  // that is not written, or is written to the wrong field, shows up. The Auto Zoom box goes to 0
  // because its default is 1.
  const std::vector<std::pair<const char*, double>> values{
      {"filmBreathExposure", 20}, {"filmBreathContrast", 30}, {"filmBreathColor", 40},  {"filmBreathImpact", 50},
      {"filmBreathEnabled", 1},   {"gateWeaveOffset_x", 60},  {"gateWeaveOffset_y", 70}, {"gateWeaveRotate", 80},
      {"gateWeaveImpact", 90},    {"gateWeaveKeepSize", 0},   {"gateWeaveEnabled", 1}};
  for (const auto& [name, value] : values) set(name, numbers({value}));
  const State state = frame(10.0);
  const auto& breath = state.film_breath;
  EXPECT_EQ(breath.period, 12);
  EXPECT_EQ((std::vector<float>{breath.exposure.impact.value, breath.contrast.impact.value, breath.color.impact.value,
                                breath.impact.value}),
            (std::vector<float>{20, 30, 40, 50}));
  EXPECT_TRUE(breath.enabled);
  // Neither group has a parameter for length, so a custom frame leaves the incoming value alone.
  // The preset test shows the same with -3.
  EXPECT_EQ(breath.length, 24);
  const auto& weave = state.gate_weave;
  EXPECT_EQ(weave.period, 12);
  EXPECT_EQ((std::vector<float>{weave.translate_curve_x.impact.value, weave.translate_curve_y.impact.value,
                                weave.rotate.impact.value, weave.impact.value}),
            (std::vector<float>{60, 70, 80, 90}));
  EXPECT_FALSE(weave.auto_zoom);
  EXPECT_TRUE(weave.enabled);
  EXPECT_EQ(weave.length, 24);
  EXPECT_EQ(frame(0.0).gate_weave.period, 2);
}

TEST_F(FilmBreathGateWeaveTest, PresetFramesTakeTheRecordAndKeepInclude) {
  create({.tool_mask = kBothTools});
  // A new instance starts on the default preset. Parameters that the record supplies are hidden
  // then, while the gate weave impact stays visible because it still applies on top of a preset.
  EXPECT_TRUE(secret(*instance, "gateWeaveKeepSize")) << "preset mode";
  EXPECT_TRUE(secret(*instance, "filmBreathPeriod"));
  EXPECT_FALSE(secret(*instance, "gateWeaveImpact"));
  // This key is planted so that choosing a preset has something to clear. Afterwards the parameter
  // must have no keys and read 20, the value from the odd record.
  instance->param("gateWeaveOffset_x")->set_value_at(3.0, numbers({55.0}));
  set("filmBreathProfileSelector", option("odd"));
  set("gateWeaveProfileSelector", option("odd"));
  EXPECT_TRUE(instance->param("gateWeaveOffset_x")->keys().empty());
  EXPECT_EQ(instance->param("gateWeaveOffset_x")->value_at(0.0), numbers({20.0}));
  // Choosing also copies the preset's flag into the hidden parameter. That is why the later switch
  // to custom finds auto zoom off without anyone setting it.
  EXPECT_EQ(instance->param("gateWeaveKeepSize")->value_at(0.0), numbers({0.0}));
  set("gateWeaveImpact", numbers({33.0}));
  set("gateWeaveEnabled", numbers({1.0}));
  State incoming = get_default_state();
  // A preset frame replaces almost the whole record, but include belongs to the incoming state and
  // has to survive. It is set to true here so that losing it would break the comparisons below.
  incoming.film_breath.include = true;
  incoming.gate_weave.include = true;
  // The updates are chained: the film breath result is the input of gate weave, so a single state
  // carries both records.
  const State out = update(Tool::GateWeave, update(Tool::FilmBreath, incoming));

  states::FilmBreath breath = listed_preset<states::FilmBreath>("odd");
  breath.include = true;
  EXPECT_EQ(out.film_breath, breath);
  EXPECT_EQ(out.film_breath.period, 0);
  EXPECT_EQ(out.film_breath.length, -3);
  // The expected record is the preset with three changes: include from the incoming state, and
  // impact 33 and enabled from the parameters that stay live in preset mode.
  states::GateWeave weave = listed_preset<states::GateWeave>("odd");
  weave.include = true;
  weave.impact.value = 33.0f;
  weave.enabled = true;
  EXPECT_EQ(out.gate_weave, weave);
  // Spelled out as numbers as well, so that the fixture's own values are pinned and the comparison
  // with the loaded preset is not the only check.
  EXPECT_EQ((std::vector<float>{out.gate_weave.scale, out.gate_weave.translate_x, out.gate_weave.translate_y,
                                out.gate_weave.angle}),
            (std::vector<float>{1.25f, 0.5f, -0.25f, 2.0f}));

  TimeCurveSet curves;  // period 0 and length -3 drive the curves as 1
  // One curve set runs through all four rounds and may carry state from one to the next, while
  // each round starts from a fresh copy of the state so that its results do not pile up. Film
  // breath is switched on in the copy only.
  for (int i = 0; i < 4; ++i) {
    State frame = out;
    frame.film_breath.enabled = true;
    curves.update(frame);
    for (const float value : {frame.gate_weave.translate_x, frame.gate_weave.translate_y, frame.gate_weave.angle,
                              frame.gate_weave.scale, frame.print_options.exposure}) {
      // Dividing by a period of 0 would show up here as an infinity or a NaN.
      EXPECT_TRUE(std::isfinite(value)) << i;
    }
  }

  set("gateWeaveProfileSelector", option("custom"));
  // Starts from the preset's result instead of the default state. Custom mode writes only what has
  // a parameter, so length -3, scale 1.25 and angle 2 stay from the preset, and the Auto Zoom
  // parameter becomes visible again.
  const State custom = update(Tool::GateWeave, out);
  EXPECT_EQ(custom.gate_weave.length, -3);
  EXPECT_EQ(custom.gate_weave.scale, 1.25f);
  EXPECT_EQ(custom.gate_weave.angle, 2.0f);
  EXPECT_FALSE(custom.gate_weave.auto_zoom);
  EXPECT_FALSE(secret(*instance, "gateWeaveKeepSize"));
}

TEST_F(FilmBreathGateWeaveTest, DisableAllToolsSwitchesBothOff) {
  create({.tool_mask = kBothTools});
  set("filmBreathEnabled", numbers({1.0}));
  set("gateWeaveEnabled", numbers({1.0}));
  // Both tools are switched on first, since their boxes default to 0 and the test would otherwise
  // pass without the button doing anything.
  change("allDisableButton", kOfxChangeUserEdited);
  const State state = frame();
  EXPECT_FALSE(state.film_breath.enabled);
  EXPECT_FALSE(state.gate_weave.enabled);
  // The button changes the parameter itself and not just the rendered state, so the tool stays off
  // in later frames.
  EXPECT_EQ(instance->param("gateWeaveEnabled")->value_at(0.0), numbers({0.0}));
}

}  // namespace
}  // namespace vantrell::ofx::testing
