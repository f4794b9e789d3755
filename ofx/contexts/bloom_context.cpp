/*
 * Describes the bloom tool as data and hands it to the preset context, which does the work. Each
 * slider and switch is tied to a field of the state's bloom options by a small accessor. The
 * selector supplies the presets, and the role list says how each control behaves towards the
 * chosen one. Parameters are linked across these parts by their string ids alone.
 */
#include "ofx/contexts/bloom_context.h"

namespace vantrell::ofx {
namespace {

// The accessors return references into State, so one lambda can serve both reading and writing a
// field. An id has to be spelled alike in its control, the role list and the mask-mode rule, since
// the compiler cannot catch a mismatch. Seven sliders are Driven by the preset, whereas the
// amplify slider is Seeded and keeps its own say over the preset's record. Bit 0x800 is this
// tool's bit in the tool masks.
const PresetTable kBloom{
    ParamTable{
        Group{"bloomGroup", "Bloom"},
        {StrChoice{"bloomProfileSelector", "Profile", "Choose Bloom Profile"},
         Slider{"bloomHighlightsThreshold", "Highlights", "Apply Highlights Threshold",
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
         Switch{"bloomMaskMode", "Mask Mode", "", [](State& s) -> auto& { return s.bloom_options.mask_view.mode; }},
         Enabled{"bloomCorrectionEnabled", 0x800, [](State& s) -> auto& { return s.bloom_options.enabled; },
                 {.missing = Missing::WriteFalse}}},
        {EnabledMaskMode{"bloomCorrectionEnabled", "bloomMaskMode"}}},
    PresetSelector{"bloomProfileSelector", &tool_presets<states::Bloom, &State::bloom_options>, "Bloom::selector: No profile repo found: %s",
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

// Adds no state or behaviour to PresetContext; it only binds kBloom. The container arrives by
// value and is moved on, which avoids another reference count change.
BloomContext::BloomContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                           std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : PresetContext(kBloom, tool_mask, default_on_mask, std::move(container), effect) {}

}  // namespace vantrell::ofx
