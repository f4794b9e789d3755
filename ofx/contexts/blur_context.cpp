/*
 * Describes the blur tool as a table that a generic context runs: three channel radii, their gang
 * switch, an enable switch and a legacy switch, each tied to a field of the state's blur options.
 */
#include "ofx/contexts/blur_context.h"

namespace vantrell::ofx {
namespace {

// The gang rule finds its switch and members by id, so renaming a radius means changing both
// places. With the gang on, editing red to 4 makes green and blue 4 too.
const ParamTable kBlur{
    Group{"blurGroup", "Blur", "Blur", true},
    {Slider{"blurRRadius", "Red Radius", "Apply Blur Red Channel",
            [](State& s) -> auto& { return s.blur_options.red_radius; }},
     Slider{"blurGRadius", "Green Radius", "Apply Blur Green Channel",
            [](State& s) -> auto& { return s.blur_options.green_radius; }},
     Slider{"blurBRadius", "Blue Radius", "Apply Blur Blue Channel",
            [](State& s) -> auto& { return s.blur_options.blue_radius; }},
     Switch{"blurGang", "Gang", "", [](State& s) -> auto& { return s.blur_options.gang; }, {.read = Read::Current}},
     Enabled{"blurEnabled", 0x40000000, [](State& s) -> auto& { return s.blur_options.enabled; },
             {.rule = EnabledDefault::MaskEquals, .disable = Disable::Nothing, .read = Read::Current}},
     Switch{"blurLegacy", "Legacy", "", [](State& s) -> auto& { return s.blur_options.legacy; },
            {.read = Read::Current}}},
    {Gang{.gang = "blurGang", .members = {"blurRRadius", "blurGRadius", "blurBRadius"}, .copy = Gang::Copy::Unequal}}};

}  // namespace

// Returns a reference to a namespace-scope constant, which the context maker can keep capturing.
const ParamTable& blur_table() { return kBlur; }

}  // namespace vantrell::ofx
