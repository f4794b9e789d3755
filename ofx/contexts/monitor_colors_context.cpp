/*
 * Declares two view switches as table data, with one link that makes a user's change of either
 * clear the other.
 */
#include "ofx/contexts/monitor_colors_context.h"

namespace vantrell::ofx {
namespace {

// The group opens only when the default-on mask is exactly 0x2000, yet both switches default to
// off whatever that mask holds.
const ParamTable kMonitorColors{
    Group{"falseColorGroup", "Monitor", "Monitor Group", {}, 0x2000},
    {Enabled{"falseColorEnabled", 0x2000, [](State& s) -> auto& { return s.output.false_colors.enabled; },
             {.rule = EnabledDefault::Off,
              .read = Read::Current,
              .labels = {"False Color IRE, 16 zones", "Check False Colors", "Check False Colors"}}},
     Enabled{"clippingColorsEnabled", 0x2000, [](State& s) -> auto& { return s.output.clipping_colors.enabled; },
             {.rule = EnabledDefault::Off, .read = Read::Current, .labels = "Clipping Indication"}}},
    {ExclusivePair{"falseColorEnabled", "clippingColorsEnabled"}}};

}  // namespace

const ParamTable& monitor_colors_table() { return kMonitorColors; }

}  // namespace vantrell::ofx
