/*
 * Declares the halation controls, two rules between them and their presets as one constant table.
 * Accessors return references to fields of State::halation_options, and the preset selector is
 * bound to the same member. OrderedPair names the low and high thresholds, and EnabledMaskMode
 * names the switch and the mask mode, so both rules depend on the exact parameter strings. In the
 * role list the order of entries matters as well as their content. There halationPower is Seeded,
 * halationMaskMode is Live, and the other eight entries are Driven.
 */
#include "ofx/contexts/halation_context.h"

namespace vantrell::ofx {
namespace {

// Blue compensation depends on this bit through shown_with, separately from the 0x200 of the
// Enabled switch: a mask of 0x200 lacks it, while 0x600 has both. The input tool has a constant of
// the same name with the value 0x4; the unnamed namespaces keep the two apart.
constexpr std::uint32_t kDefringeBit = 0x400;

// Choosing a preset sets the thresholds high first.
const PresetTable kHalation{
    ParamTable{
        Group{"halationGroup", {"Halation", "Halation", "Processing Halation From Red Wave Components"}},
        {StrChoice{"halationProfileSelector", "Profile", "Choose Halation Profile"},
         Slider{"halationExposureThresholdLow", "Source Limiter", "Set Source Brightness Limiter",
                [](State& s) -> auto& { return s.halation_options.exposure.low; }},
         Slider{"halationExposureThresholdHigh", "Background Gain", "Set Background Gain Level",
                [](State& s) -> auto& { return s.halation_options.exposure.high; }},
         Slider{"halationEdgeBlending", "Smoothness", "Set Halation Smoothness",
                [](State& s) -> auto& { return s.halation_options.smoothness; }},
         Slider{"halationDiffusion", "Local Diffusion", "Apply Local Halation Diffusion",
                [](State& s) -> auto& { return s.halation_options.local_diffusion; }},
         Slider{"halationSaveLights", "Global Diffusion", "Apply Global Halation and Scattering",
                [](State& s) -> auto& { return s.halation_options.global_diffusion; }},
         Slider{"halationPower", "Amplify", "Apply Halation Amplify",
                [](State& s) -> auto& { return s.halation_options.power; }},
         Slider{"halationHue", "Hue", "Apply Halation Hue", [](State& s) -> auto& { return s.halation_options.hue; }},
         Slider{"halationDefringe", "Blue Comp.", "Set Blue Compensation under Halation",
                [](State& s) -> auto& { return s.halation_options.blue_compensation; }, {.shown_with = kDefringeBit}},
         Slider{"halationOpacity", "Impact", "Apply Halation Impact",
                [](State& s) -> auto& { return s.halation_options.opacity; }},
         Switch{"halationMaskMode", "Mask Mode", "",
                [](State& s) -> auto& { return s.halation_options.mask_view.mode; }, {.missing = Missing::WriteFalse}},
         Enabled{"halationEnabled", 0x200, [](State& s) -> auto& { return s.halation_options.enabled; },
                 {.missing = Missing::WriteFalse}}},
        {OrderedPair{"halationExposureThresholdLow", "halationExposureThresholdHigh"},
         EnabledMaskMode{"halationEnabled", "halationMaskMode"}}},
    PresetSelector{"halationProfileSelector", &tool_presets<states::Halation, &State::halation_options>,
                   "Halation::update_selectors: No profile repo found: %s",
                   "Halation::changed_param: No profile repo found: %s",
                   "Halation::update_state: No profile repo found: %s",
                   "Halation::update_state: No profile found with id: %s"},
    {{"halationExposureThresholdHigh", PresetRole::Driven},
     {"halationExposureThresholdLow", PresetRole::Driven},
     {"halationDiffusion", PresetRole::Driven},
     {"halationPower", PresetRole::Seeded},
     {"halationHue", PresetRole::Driven},
     {"halationOpacity", PresetRole::Driven},
     {"halationSaveLights", PresetRole::Driven},
     {"halationDefringe", PresetRole::Driven},
     {"halationEdgeBlending", PresetRole::Driven},
     {"halationMaskMode", PresetRole::Live, false}}};

}  // namespace

// The table lives at namespace scope, so the reference stays valid after the call.
const PresetTable& halation_table() { return kHalation; }

}  // namespace vantrell::ofx
