/*
 * Declares the film expand tool's table, two point sliders, a colour mode and a switch, and adds
 * one fixed value per frame. The table pass writes the bound fields, then the override completes
 * the State.
 */
#include "ofx/contexts/film_expand_context.h"

#include "state/options.h"

namespace vantrell::ofx {
namespace {

// The mode is read as the current value, not at the frame's time. No row is bound to the blend
// impact, which is why update_state has to supply it.
const ParamTable kFilmExpand{
    Group{"blurGroup", "Expand"},
    {Slider{"blackPoint", "Black Point", "Apply black point correction",
            [](State& s) -> auto& { return s.expand.blacks; }},
     Slider{"whitePoint", "White Point", "Apply white point correction",
            [](State& s) -> auto& { return s.expand.whites; }},
     IndexChoice{"colorMode", "Color Mode", "Choose Expanding Color Mode", states::expand_mode_names,
                 states::expand_mode_values, [](State& s) -> auto& { return s.expand.value.mode; },
                 {.read = Read::Current}},
     Enabled{"expandEnabled", 0x10, [](State& s) -> auto& { return s.expand.enabled; }}}};

}  // namespace

FilmExpandContext::FilmExpandContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                                     std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : TableContext(kFilmExpand, tool_mask, default_on_mask, std::move(container), effect) {}

State FilmExpandContext::update_state(State state, const OFX::RenderArguments& args) {
  state = TableContext::update_state(std::move(state), args);
  // Replaces whatever impact the incoming State carried, even when the tool is switched off.
  state.expand.value.impact = 1.0f;
  return state;
}

}  // namespace vantrell::ofx
