// The preset tools when the bundle has no plain index file for them: no options at all, the
// driven rows hidden, and frames that write only the rows that stay live.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using NoPresetsTest = ContextTest;

TEST_F(NoPresetsTest, ToolsOfferNothingHideTheirRowsAndWriteOnlyTheLiveOnes) {
  // Each row edits parameters the missing preset would drive, the tool's amount slider and its
  // switches. Only what `live` sets may reach the record: halationPower at 90 or filmBreathImpact
  // at 20 must leave no trace, though the switches do.
  const struct {
    Tool tool;
    // For halation this includes 0x400, so halationDefringe is hidden by the lack of a preset and
    // not by its missing bit.
    std::uint32_t bits;
    std::string selector;
    std::vector<std::string> hidden;
    std::vector<std::pair<std::string, double>> edits;  // driven rows, then the live ones
    std::function<void(State&)> live;                   // what the live edits write
  } cases[] = {
      {Tool::Halation,
       0x600,
       "halationProfileSelector",
       {"halationExposureThresholdLow", "halationDiffusion", "halationDefringe"},
       {{"halationDiffusion", 70}, {"halationPower", 90}, {"halationMaskMode", 1}, {"halationEnabled", 1}},
       [](State& s) { s.halation_options.mask_view.mode = s.halation_options.enabled = true; }},
      {Tool::FilmBreath,
       0x4000,
       "filmBreathProfileSelector",
       {"filmBreathPeriod", "filmBreathColor"},
       {{"filmBreathColor", 70}, {"filmBreathImpact", 20}, {"filmBreathEnabled", 1}},
       [](State& s) { s.film_breath.enabled = true; }},
      {Tool::GateWeave,
       0x8000,
       "gateWeaveProfileSelector",
       {"gateWeaveKeepSize", "gateWeaveRotate"},
       {{"gateWeaveRotate", 70}, {"gateWeaveImpact", 20}, {"gateWeaveEnabled", 1}},
       [](State& s) { s.gate_weave.enabled = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    create({.tool_mask = c.bits});
    const auto& selector = instance->param(c.selector)->properties();
    // With no presets even "custom" is not offered, and the selector's value is an empty text.
    EXPECT_TRUE(selector.strings(kOfxParamPropChoiceEnum).empty());
    EXPECT_EQ(instance->param(c.selector)->value_at(0.0).text, "");
    for (const std::string& name : c.hidden) {
      EXPECT_EQ(instance->param(name)->properties().get_int(kOfxParamPropSecret), 1) << name;
    }
    for (const auto& [name, value] : c.edits) set(name, numbers({value}));
    State incoming = get_default_state();
    // Set in the incoming state and copied into the expected one, so the gate weave record must
    // pass it through.
    incoming.gate_weave.include = true;
    State expected = incoming;
    c.live(expected);
    const State out = update(c.tool, incoming);
    // All three records are compared for each tool, so one that wrote into another's record would
    // fail too.
    EXPECT_EQ(out.halation_options, expected.halation_options);
    EXPECT_EQ(out.film_breath, expected.film_breath);
    EXPECT_EQ(out.gate_weave, expected.gate_weave);
    release();
  }
}

}  // namespace
}  // namespace vantrell::ofx::testing
