/*
 * Holds the film breath tool as pure data: a parameter table whose rows point at fields of the
 * State, a selector that finds the tool's presets, and a list giving the preset role of individual
 * rows. The three parts are tied together by parameter name, so a renamed row must be renamed in
 * the selector or role list too.
 */
#include "ofx/contexts/film_breath_context.h"

namespace vantrell::ofx {
namespace {

// The first four roles are alike because those rows count under "custom"; the impact differs
// because it still applies over a preset's record. The period is limited to 1 to 120 frames, so
// the row's range excludes zero.
const PresetTable kFilmBreath{
    ParamTable{
        Group{"filmBreath", "Film Breath"},
        {StrChoice{"filmBreathProfileSelector", "Profile", "Choose Film Breath profile"},
         Integer{"filmBreathPeriod", "Period", "Breath Duration In Frames",
                 [](State& s) -> auto& { return s.film_breath.period; }, Integer::Range{1, 120}},
         Slider{"filmBreathExposure", "Exposure", "Exposure Breath",
                [](State& s) -> auto& { return s.film_breath.exposure.impact; }},
         Slider{"filmBreathContrast", "Tonal Contrast", "Tonal Contrast Breath",
                [](State& s) -> auto& { return s.film_breath.contrast.impact; }},
         Slider{"filmBreathColor", "Color", "Color Breath",
                [](State& s) -> auto& { return s.film_breath.color.impact; }},
         Slider{"filmBreathImpact", "Impact", "Total Impact Breath",
                [](State& s) -> auto& { return s.film_breath.impact; }},
         Enabled{"filmBreathEnabled", 0x4000, [](State& s) -> auto& { return s.film_breath.enabled; },
                 {.read = Read::Current, .missing = Missing::WriteFalse}}}},
    PresetSelector{"filmBreathProfileSelector", &tool_presets<states::FilmBreath, &State::film_breath>,
                   "FilmBreath::selector: No profile repo found: %s", "FilmBreath::selector: No profile repo found: %s",
                   "FilmBreath::selector: No profile repo found: %s",
                   "FilmBreath::update_state: No profile found with id: %s"},
    {{"filmBreathPeriod", PresetRole::Driven},
     {"filmBreathExposure", PresetRole::Driven},
     {"filmBreathContrast", PresetRole::Driven},
     {"filmBreathColor", PresetRole::Driven},
     {"filmBreathImpact", PresetRole::Seeded}}};

}  // namespace

const PresetTable& film_breath_table() { return kFilmBreath; }

}  // namespace vantrell::ofx
