/*
 * Describes the film grain controls, their presets and the role a preset has for them as one
 * constant table. Sliders, choices and switches reach fields of State::grain_options through
 * accessors that return references. The preset selector is bound to the same member, so presets
 * and hand-set values meet in one record. The two index choices take their texts and numbers from
 * small arrays matched by position. Parameter names link the rows, the selector and the roles, and
 * must agree exactly.
 */
#include "ofx/contexts/grain_context.h"

#include <array>
#include <string_view>

namespace vantrell::ofx {
namespace {

// Paired by position with kOptionValues: Negative goes with 0 and Positive with 1. Reordering one
// array alone would change which number belongs to a text.
constexpr std::array<std::string_view, 2> kFilmTypes{"Negative", "Positive"};
constexpr std::array<std::string_view, 2> kGenerators{"Analogue", "Noise"};
// Longer labels for the entries of kGenerators, in the same order; the film type choice passes no
// separate labels.
constexpr std::array<std::string_view, 2> kGeneratorLabels{"Analogue Grain", "Noise Grain"};
// Shared by both index choices, so adding a third option to just one of them calls for a separate
// value array.
constexpr std::array<std::int32_t, 2> kOptionValues{0, 1};

// grainAmount is Seeded and the other eight listed controls are Driven. grainClusterSize,
// grainIsClustered and grainEnabled have no role entry, and the first two are also secret.
const PresetTable kGrain{
    ParamTable{
        Group{"grainGroup", Labels{"Film Grain", "Film Grain Emulation", "Film Grain Emulation"}},
        {StrChoice{"grainProfileSelector", "Profile", "Choose Film Grain Profile"},
         Slider{"grainSizeScale", "Size", "Apply Grain Size", [](State& s) -> auto& { return s.grain_options.scale; },
                {.increment = 0.01}},
         Slider{"grainAmount", "Amount", "Apply Total Grain Amount",
                [](State& s) -> auto& { return s.grain_options.amount; }},
         Slider{"grainResolutionFactor", "Film Resolution", "Apply Total Film Resolution",
                [](State& s) -> auto& { return s.grain_options.resolution_factor; }, {.increment = 0.1}},
         Slider{"grainShadows", "Shadows", "Apply Grain Shadows Amount",
                [](State& s) -> auto& { return s.grain_options.shadows; }},
         Slider{"grainMidtones", "Midtones", "Apply Grain Midtones Amount",
                [](State& s) -> auto& { return s.grain_options.midtones; }},
         Slider{"grainHighlights", "Highlights", "Apply Grain Highlights Amount",
                [](State& s) -> auto& { return s.grain_options.highlights; }},
         Slider{"grainColorAmount", "Chroma", "Apply Grain Chroma Amount",
                [](State& s) -> auto& { return s.grain_options.color; }},
         IndexChoice{"grainResolutionType", "Film Type", "Film Type", kFilmTypes, kOptionValues,
                     [](State& s) -> auto& { return s.grain_options.resolution_type; }, {.read = Read::Current}},
         IndexChoice{"grainTypeGenerator", "Mode", "Generator Mode", kGenerators, kOptionValues,
                     [](State& s) -> auto& { return s.grain_options.type; }, {.read = Read::Current}, kGeneratorLabels},
         Slider{"grainClusterSize", "Uniformity", "Apply Grain Uniformity Amount",
                [](State& s) -> auto& { return s.grain_options.cluster_size; }, Slider::Range{0.4, 3.0},
                {.increment = 0.001, .secret = true}},
         Switch{"grainIsClustered", "Clustered", "", [](State& s) -> auto& { return s.grain_options.is_clustered; },
                {.animates = true, .secret = true}},
         Enabled{"grainEnabled", 0x100, [](State& s) -> auto& { return s.grain_options.enabled; },
                 {.missing = Missing::WriteFalse}}}},
    PresetSelector{"grainProfileSelector", &tool_presets<states::Grain, &State::grain_options>,
                   "Grain::update_selectors: No profile repo found: %s",
                   "GrainContext::changed_param: grain profile repository not initialized",
                   "GrainContext::update_state: grain profile repository not initialized",
                   "FilmGrain::update_state: No profile found with id: %s"},
    {{"grainAmount", PresetRole::Seeded},
     {"grainResolutionFactor", PresetRole::Driven},
     {"grainSizeScale", PresetRole::Driven},
     {"grainShadows", PresetRole::Driven},
     {"grainMidtones", PresetRole::Driven},
     {"grainHighlights", PresetRole::Driven},
     {"grainColorAmount", PresetRole::Driven},
     {"grainResolutionType", PresetRole::Driven},
     {"grainTypeGenerator", PresetRole::Driven}}};

}  // namespace

// Returns the table itself and not a copy, so callers share one object.
const PresetTable& grain_table() { return kGrain; }

}  // namespace vantrell::ofx
