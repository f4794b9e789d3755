/*
 * Declares the overscan rows as a table and adds what the table cannot do alone: two string menus
 * whose options come from the gate repository at run time. The constructor fills the gate menu
 * first and then the shape menu, because the shapes depend on the gate the first step leaves
 * selected. User edits copy a menu's value into the state and refill the shapes, and each frame
 * reads both menus again after the table's own rows.
 */
#include "ofx/contexts/overscan_context.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "resources/gate_repository.h"
#include "resources/gates_cache.h"

namespace vantrell::ofx {
namespace {

constexpr std::uint32_t kOverscanBit = 0x200000;
constexpr const char* kGateMenu = "overscanGateSelector";
constexpr const char* kShapeMenu = "overscanGateShapeShapeSelector";
constexpr const char* kEnabled = "overscanEnabled";

// Names and values pair by index, so both arrays need the same length and order: picking index 2,
// "OFF", stores 2.
constexpr std::array<std::string_view, 3> kPerforationNames{"Negative", "Positive", "OFF"};
constexpr std::array<std::int32_t, 3> kPerforationValues{0, 1, 2};
constexpr std::array<std::string_view, 2> kOrientationNames{"Vertical", "Horizontal"};
constexpr std::array<std::int32_t, 2> kOrientationValues{0, 1};

// The field is a plain function pointer, so the lambdas passed here must not capture anything.
// Default and range come from the RangedValue itself; just the increment is fixed.
Slider framing(std::string name, const char* label, std::string hint, RangedValue& (*field)(State&)) {
  return Slider{std::move(name), label, std::move(hint), field, {.increment = 0.1}};
}

const ParamTable kOverscan{
    Group{"overscanName", "Overscan"},
    {StrChoice{kGateMenu, "Gate Type", "Choose Film Gate Type"},
     StrChoice{kShapeMenu, "Gate Shape", "Choose Film Gate Shape"},
     IndexChoice{"overscanPerforationType", "Perforation Mode", "Perforation Mode", kPerforationNames,
                 kPerforationValues, [](State& s) -> auto& { return s.overscan.perforation_mode; }},
     IndexChoice{"overscanOrientation", "Film Orientation", "Film Orientation", kOrientationNames,
                 kOrientationValues, [](State& s) -> auto& { return s.overscan.film_orientation; }},
     Slider{"overscanExposure", "Exposure", "Scanner Exposure", [](State& s) -> auto& { return s.overscan.exposure; },
            Slider::Range{-2.0, 2.0}, {.increment = 0.01}},
     framing("overscanScale", "Scale", "Film Gate Scale Factor", [](State& s) -> auto& { return s.overscan.scale; }),
     framing("overscanLensZoom", "Lens Zoom", "Film Overscan Lens Zoom",
             [](State& s) -> auto& { return s.overscan.lens_zoom; }),
     framing("overscanLensOffsetX", "Offset X", "Film Overscan Offset X",
             [](State& s) -> auto& { return s.overscan.offset_x; }),
     framing("overscanLensOffsetY", "Offset Y", "Film Overscan Offset Y",
             [](State& s) -> auto& { return s.overscan.offset_y; }),
     framing("overscanGateDefocus", "Gate Defocus", "Film Gate Defocus",
             [](State& s) -> auto& { return s.overscan.gate_defocus; }),
     Switch{"overscanGateChangingOn", "Static Gate", {}, [](State& s) -> auto& { return s.overscan.static_gate; }},
     Switch{"overscanFlip", "Flip", {}, [](State& s) -> auto& { return s.overscan.flip; }},
     Enabled{kEnabled, kOverscanBit, [](State& s) -> auto& { return s.overscan.enabled; },
             {.missing = Missing::WriteFalse}}}};

// The menu's options gone, and its animation.
void clear_menu(OFX::StrChoiceParam& menu) {
  // Keys are deleted as well as options, so that no animation still refers to options that are
  // about to go.
  menu.deleteAllKeys();
  if (menu.getNOptions() > 0) menu.resetOptions();
}

}  // namespace

OverscanContext::OverscanContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                                 std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : TableContext(kOverscan, tool_mask, default_on_mask, std::move(container), effect) {
  // The handle is null in a describer, which has no instance, and then there is nothing to fill.
  const auto* gates = param<OFX::StrChoiceParam>(kGateMenu);
  if (gates == nullptr) return;
  fill_gate_selector();
  // The gate is read after the fill, since filling may have given an empty menu the default gate.
  fill_shape_selector(gates->getValue(), true);
}

void OverscanContext::fill_gate_selector() {
  auto* menu = param<OFX::StrChoiceParam>(kGateMenu);
  clear_menu(*menu);
  const auto repository = get_gate_repo();
  const std::uint64_t default_gate = default_gate_id_hash();
  for (const std::uint64_t key : repository->list({})) {
    const auto gate = repository->find(key);
    // A listed key that no longer resolves is skipped, so it gets no option.
    if (!gate) continue;
    menu->appendOption(gate->id, gate->caption);
    if (key != default_gate) continue;
    menu->setDefault(gate->id);
    // A saved gate is left alone; just an empty menu takes the default gate as its value.
    if (menu->getValue().empty()) menu->setValue(gate->id);
  }
}

void OverscanContext::fill_shape_selector(const std::string& gate_id, bool keep) {
  auto* menu = param<OFX::StrChoiceParam>(kShapeMenu);
  if (menu == nullptr) return;
  // The value is taken before the options are cleared, as it is needed below to decide whether the
  // saved shape can stay.
  const std::string value = menu->getValue();
  clear_menu(*menu);
  const auto gate = find_gate_by_name(gate_id);
  // An unknown gate, or one without shapes, leaves the menu empty and its value unwritten.
  if (!gate || gate->shapes.empty()) return;
  for (const PatchImageSet& shape : gate->shapes) menu->appendOption(shape.patch.id, shape.patch.name);
  const std::string& first = gate->shapes.front().patch.id;
  menu->setDefault(first);
  const bool offered = std::any_of(gate->shapes.begin(), gate->shapes.end(),
                                   [&](const PatchImageSet& shape) { return shape.patch.id == value; });
  // With shapes a and b and the value b, keep leaves b, while no keep sets a. A value that is
  // already the first shape is not written again.
  if (!(keep && offered) && value != first) menu->setValue(first);
}

State OverscanContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  // Values this class sets itself arrive with another reason, so refilling the shapes does not
  // come back through here as an edit.
  if (args.reason != OFX::eChangeUserEdit) return state;
  state = TableContext::changed_param(std::move(state), args, name);
  if (const auto* gates = param<OFX::StrChoiceParam>(kGateMenu); name == kGateMenu && gates != nullptr) {
    state.overscan.id = gates->getValue();
    // A new gate starts at its first shape even if it also offers the old one. That shape reaches
    // the state when update_state reads the menu.
    fill_shape_selector(state.overscan.id, false);
  } else if (const auto* shapes = param<OFX::StrChoiceParam>(kShapeMenu); name == kShapeMenu && shapes != nullptr) {
    state.overscan.gate_shape_id = shapes->getValue();
  } else if (const auto* enabled = param<OFX::BooleanParam>(kEnabled); name == kEnabled && enabled != nullptr) {
    state.overscan.enabled = enabled->getValue();
    if (!state.overscan.enabled) get_gates_cache()->refresh();
  }
  return state;
}

State OverscanContext::update_state(State state, const OFX::RenderArguments& args) {
  state = TableContext::update_state(std::move(state), args);
  // The table's frame update ignores string menus, so they are written here. The field pointers
  // refer to the local state, which is why they are taken after the base call has returned it.
  for (const auto& [name, field] : {std::pair{kGateMenu, &state.overscan.id},
                                    std::pair{kShapeMenu, &state.overscan.gate_shape_id}}) {
    const auto* menu = param<OFX::StrChoiceParam>(name);
    if (menu == nullptr) continue;
    std::string value = menu->getValueAtTime(args.time);
    if (!value.empty()) *field = std::move(value);
  }
  return state;
}

}  // namespace vantrell::ofx
