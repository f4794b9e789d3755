/*
 * Declares a one-slider table over the output opacity; an instance without the parameter gets the
 * field's own maximum each frame.
 */
#include "ofx/contexts/output_context.h"

namespace vantrell::ofx {
namespace {

const ParamTable kOutput{
    Group{"outputGroup", "Output", "Output Group", false},
    {Slider{"outputImpact", "Total Impact", "Apply global film impact correction",
            [](State& s) -> auto& { return s.output.opacity; }, {.missing = Missing::WriteMax}}}};

}  // namespace

const ParamTable& output_table() { return kOutput; }

}  // namespace vantrell::ofx
