/*
 * Describes the colour checker generator as a table of two controls, a chart selector and an
 * enable switch.
 */
#include "ofx/contexts/color_checker_context.h"

#include "state/options.h"

namespace vantrell::ofx {
namespace {

// 0x80000000 is the sign bit of a 32-bit mask, so test it with &, not with a greater-than-zero
// comparison.
const ParamTable kColorChecker{
    Group{"cc_Group", "Color Checker Generator", "Color Checker Group", true},
    {IndexChoice{"cc_Selector", "CC Type", "CC Type", states::color_checker_names, states::color_checker_values,
                 [](State& s) -> auto& { return s.color_checker.chart_index; }},
     Enabled{"cc_Enabled", 0x80000000, [](State& s) -> auto& { return s.color_checker.enabled; },
             {.rule = EnabledDefault::FlagOnly, .disable = Disable::Nothing}}}};

}  // namespace

const ParamTable& color_checker_table() { return kColorChecker; }

}  // namespace vantrell::ofx
