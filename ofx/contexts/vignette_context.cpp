/*
 * Ties the vignette controls to fields of State through one table and hands that table to the base
 * context. A frame update runs the base pass first and then may turn the vignette centre by a
 * quarter. The turn depends on the overscan settings that came in with the state, so they are read
 * before the base pass consumes it.
 */
#include "ofx/contexts/vignette_context.h"

#include <utility>

namespace vantrell::ofx {
namespace {

// Each accessor returns a reference, so one lambda can serve for both reading and writing its
// field. Size and feather share the gradient array, as elements 0 and 1.
const ParamTable kVignette{
    Group{"vignetteGroup", "Vignette"},
    {Slider{"vignetteExposure", "Exposure", "Apply Vignette Exposure",
            [](State& s) -> auto& { return s.vignette_options.exposure; }},
     Slider{"vignetteGradientSize", "Size", "Apply Vignette Size",
            [](State& s) -> auto& { return s.vignette_options.gradient[0]; }},
     Slider{"vignetteGradientFeather", "Feather", "Apply Vignette Feather",
            [](State& s) -> auto& { return s.vignette_options.gradient[1]; }},
     Switch{"vignettePositionInteraction", "Interaction", "",
            [](State& s) -> auto& { return s.vignette_options.position.in_progress; },
            {.secret = true, .missing = Missing::WriteFalse}},
     Slider{"vignetteRatio", "Aspect Ratio", "Apply Vignette Aspect Ratio",
            [](State& s) -> auto& { return s.vignette_options.ratio; }},
     Position{"vignettePosition", "Center", "Position of Vignette Center",
              [](State& s) -> auto& { return s.vignette_options.position.coord; }},
     Switch{"vignetteMaskMode", "Mask Mode", "", [](State& s) -> auto& { return s.vignette_options.mask_view.mode; },
            {.read = Read::Current, .missing = Missing::WriteFalse}},
     Enabled{"vignetteEnabled", 0x1000, [](State& s) -> auto& { return s.vignette_options.enabled; },
             {.read = Read::Current, .missing = Missing::WriteFalse}}}};

}  // namespace

VignetteContext::VignetteContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                                 std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : TableContext(kVignette, tool_mask, default_on_mask, std::move(container), effect) {}

State VignetteContext::update_state(State state, const OFX::RenderArguments& args) {
  const auto& overscan = state.overscan;
  // Decided before the state is moved away on the next line.
  const bool turned = overscan.include && overscan.enabled && overscan.film_orientation == 1;
  state = TableContext::update_state(std::move(state), args);
  if (turned && fetched("vignettePosition")) {
    auto& coord = state.vignette_options.position.coord;
    // Both values are read before the assignment: (0.25, 0.5) becomes (0.5, -0.25). A second turn
    // would give (-0.25, -0.5), so it must happen once per pass.
    coord = {coord[1], -coord[0]};
  }
  return state;
}

}  // namespace vantrell::ofx
