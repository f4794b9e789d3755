/*
 * Declares the gate weave controls as one constant table and hands it out by reference; its only
 * logic is small accessors. Each accessor returns a reference to a State field, which ties a
 * control to the value it edits. The selector brings in the presets for State::gate_weave, and the
 * role list says how a preset treats a named control. These parts are joined by parameter name
 * strings, so a rename must be made in all of them.
 */
#include "ofx/contexts/gate_weave_context.h"

namespace vantrell::ofx {
namespace {

// gateWeaveImpact is Seeded, the other five listed controls are Driven, and gateWeaveEnabled has
// no role. The period's range is 1 to 120 frames, which leaves out zero.
const PresetTable kGateWeave{
    ParamTable{
        Group{"gateWeave", "Gate Weave"},
        {StrChoice{"gateWeaveProfileSelector", "Profile", "Choose Gate Weave profile"},
         Integer{"gateWeavePeriod", "Period", "Gate Weave Duration In Frames",
                 [](State& s) -> auto& { return s.gate_weave.period; }, Integer::Range{1, 120}},
         Slider{"gateWeaveOffset_x", "Translation X", "Horizontal translation Gate Weave Impact",
                [](State& s) -> auto& { return s.gate_weave.translate_curve_x.impact; }},
         Slider{"gateWeaveOffset_y", "Translation Y", "Vertical translation Gate Weave Impact",
                [](State& s) -> auto& { return s.gate_weave.translate_curve_y.impact; }},
         Slider{"gateWeaveRotate", "Rotation", "Rotation Gate Weave Impact",
                [](State& s) -> auto& { return s.gate_weave.rotate.impact; }},
         Slider{"gateWeaveImpact", "Impact", "Total Impact Gate Weave",
                [](State& s) -> auto& { return s.gate_weave.impact; }},
         Switch{"gateWeaveKeepSize", {"Auto Zoom", "Zoom and Keep Source Size", "Zoom and Keep Source Size"}, "",
                [](State& s) -> auto& { return s.gate_weave.auto_zoom; },
                {.read = Read::Current, .missing = Missing::WriteFalse}},
         Enabled{"gateWeaveEnabled", 0x8000, [](State& s) -> auto& { return s.gate_weave.enabled; },
                 {.read = Read::Current, .missing = Missing::WriteFalse}}}},
    PresetSelector{"gateWeaveProfileSelector", &tool_presets<states::GateWeave, &State::gate_weave>,
                   "GateWeave::selector: No profile repo found: %s",
                   "GateWeave::changed_param: No profile repo found: %s",
                   "GateWeave::update_state: No profile repo found: %s",
                   "GateWeave::update_state: No profile found with id: %s"},
    {{"gateWeaveKeepSize", PresetRole::Driven},
     {"gateWeavePeriod", PresetRole::Driven},
     {"gateWeaveOffset_x", PresetRole::Driven},
     {"gateWeaveOffset_y", PresetRole::Driven},
     {"gateWeaveRotate", PresetRole::Driven},
     {"gateWeaveImpact", PresetRole::Seeded}}};

}  // namespace

// The reference stays valid after the call, and callers share one object.
const PresetTable& gate_weave_table() { return kGateWeave; }

}  // namespace vantrell::ofx
