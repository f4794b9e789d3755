#include "ofx/contexts/bloom_context.h"

namespace vantrell::ofx {
namespace {

const PresetTable kBloom{
    ParamTable{
        Group{"bloomGroup", "Bloom"},
        {Slider{"bloomHighlightsThreshold", "Highlights", "Apply Highlights Threshold",
                [](State& s) -> auto& { return s.bloom_options.bloom.thresholds; }},
         Slider{"bloomFalloff", "Source Limiter", "Apply Source Limiter Level",
                [](State& s) -> auto& { return s.bloom_options.falloff; }},
         Slider{"bloomDetails", "Details", "Apply Details Filter",
                [](State& s) -> auto& { return s.bloom_options.edges_mask.details_radius; }},
         Slider{"bloomDiffusionDepth", "Diffusion", "Apply Diffusion Depth",
                [](State& s) -> auto& { return s.bloom_options.bloom.diffusion_amount; }},
         Slider{"bloomAmplifyBrightness", "Amplify", "Apply Amplify Emitter Brightness",
                [](State& s) -> auto& { return s.bloom_options.bloom.brightness_amplify; }},
         Slider{"bloomLightsMaskLevel", "Save Lights", "Apply Save Lights Level",
                [](State& s) -> auto& { return s.bloom_options.lights_mask_level; }},
         Slider{"bloomSaturation", "Saturation", "Apply Bloom Saturation Level",
                [](State& s) -> auto& { return s.bloom_options.saturation; }},
         Slider{"bloomImpact", "Impact", "Apply Bloom Impact", [](State& s) -> auto& { return s.bloom_options.impact; }},
         Switch{"bloomMaskMode", "Mask Mode", [](State& s) -> auto& { return s.bloom_options.mask_view.mode; },
                Read::AtTime, Missing::Keep}},
        Enabled{"bloomCorrectionEnabled", 0x800, [](State& s) -> auto& { return s.bloom_options.enabled; },
                EnabledDefault::BitOrFlag, Read::AtTime, Missing::WriteFalse}},
    PresetSelector{"bloomProfileSelector", "Profile", "Choose Bloom Profile",
                   &tool_presets<states::Bloom, &State::bloom_options>, "Bloom::selector: No profile repo found: %s",
                   "Bloom::selector: No profile repo found: %s", "Bloom::selector: No profile repo found: %s",
                   "Bloom::update_state: No profile found with id: %s"},
    {{"bloomHighlightsThreshold", PresetRole::Driven},
     {"bloomFalloff", PresetRole::Driven},
     {"bloomImpact", PresetRole::Driven},
     {"bloomDetails", PresetRole::Driven},
     {"bloomDiffusionDepth", PresetRole::Driven},
     {"bloomAmplifyBrightness", PresetRole::Seeded},
     {"bloomLightsMaskLevel", PresetRole::Driven},
     {"bloomSaturation", PresetRole::Driven},
     {"bloomMaskMode", PresetRole::Live, false}}};

}  // namespace

const PresetTable& bloom_table() { return kBloom; }

}  // namespace vantrell::ofx
