#include "ofx/contexts/preset_table.h"

#include <array>
#include <variant>

#include "common/log.h"
#include "ofx/support/param_helpers.h"

namespace vantrell::ofx {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// The tool's log text with its "%s" replaced by `argument`.
void log_text(const std::string& text, const std::string& argument) {
  std::string line = text;
  if (const auto at = line.find("%s"); at != std::string::npos) line.replace(at, 2, argument);
  log(1, "%s", line.c_str());
}

}  // namespace

PresetChoice preset_choice(const PresetList& list) {
  PresetChoice choice{{{std::string(kCustom), "Custom"}}, list.default_id(), std::nullopt};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& id = list.id(i);
    if (id.empty() || list.name(i).empty()) continue;
    if (choice.options.size() == 1 && choice.default_id.empty()) choice.default_id = id;
    choice.options.emplace_back(id, list.name(i));
    if (id == choice.default_id && !choice.default_item) choice.default_item = i;
  }
  return choice;
}

std::optional<std::size_t> chosen_preset(const PresetList& list, std::string_view value) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list.id(i) == value) return i;
  }
  return std::nullopt;
}

PresetContext::PresetContext(const PresetTable& presets, std::int32_t tool_mask, std::int32_t default_on_mask,
                             std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : TableContext(presets.table, tool_mask, default_on_mask, std::move(container), effect), presets_(presets) {
  for (const PresetColumn& column : presets_.columns) {
    if (const auto row = row_index(column.row)) columns_.push_back({*row, column.role, column.sets_default});
  }
  if (effect_ == nullptr) return;
  if (effect_->paramExists(presets_.selector.name)) {
    selector_ = effect_->fetchStrChoiceParam(presets_.selector.name);
    fill_selector();
  }
  update_visibility();
}

void PresetContext::describe(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                             OFX::ContextEnum) {
  OFX::GroupParamDescriptor* group = describe_group(descriptor);
  const PresetSelector& s = presets_.selector;
  define_choice_param(descriptor, s.name, s.label, s.hint, &page, group);
  describe_rows(page, descriptor, *group);
}

State PresetContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  if (args.reason != OFX::eChangeUserEdit) return state;
  update_visibility();
  if (name == presets_.selector.name && selector_ != nullptr) choose();
  return state;
}

State PresetContext::update_state(State state, const OFX::RenderArguments& args) {
  const std::string value = choice();
  if (value == kCustom) return TableContext::update_state(std::move(state), args);
  bool found = false;
  if (const Presets& presets = presets_.selector.presets(); !presets) {
    log_text(presets_.selector.no_list_on_frame, presets.error().message());
  } else if (const auto item = (*presets)->find(value)) {
    (*presets)->copy(*item, state);
    found = true;
  } else {
    log_text(presets_.selector.not_found, value);
  }
  for (const Column& column : columns_) {
    if (column.role == PresetRole::Live || (column.role == PresetRole::Seeded && found)) {
      write_row(column.row, state, args.time);
    }
  }
  write_enabled(state, args.time);
  return state;
}

void PresetContext::fill_selector() {
  selector_->deleteAllKeys();
  if (selector_->getNOptions() > 0) selector_->resetOptions();
  const Presets& presets = presets_.selector.presets();
  if (!presets) {
    log_text(presets_.selector.no_list_on_fill, presets.error().message());
    return;
  }
  const PresetChoice fill = preset_choice(**presets);
  for (const auto& [value, label] : fill.options) selector_->appendOption(value, label);
  if (fill.default_item) {
    selector_->setDefault(fill.default_id);
    set_rows(**presets, *fill.default_item, true);
  }
  if (selector_->getValue().empty()) selector_->setValue(fill.default_id);
}

void PresetContext::update_visibility() {
  if (selector_ == nullptr) return;
  const bool secret = choice() != kCustom;
  for (const Column& column : columns_) {
    if (column.role != PresetRole::Driven) continue;
    if (OFX::ValueParam* param = handle(column.row)) param->setIsSecret(secret);
  }
}

void PresetContext::choose() {
  const Presets& presets = presets_.selector.presets();
  if (!presets) {
    log_text(presets_.selector.no_list_on_choice, presets.error().message());
    return;
  }
  const auto item = chosen_preset(**presets, choice());
  if (!item) return;
  for (const Column& column : columns_) {
    if (column.role != PresetRole::Driven) continue;
    if (OFX::ValueParam* param = handle(column.row)) param->deleteAllKeys();
  }
  set_rows(**presets, *item, false);
}

void PresetContext::set_rows(const PresetList& list, std::size_t item, bool as_default) {
  State preset = get_default_state();
  list.copy(item, preset);
  for (const Column& column : columns_) {
    OFX::ValueParam* param = handle(column.row);
    if (param == nullptr || column.role == PresetRole::Live || (as_default && !column.sets_default)) continue;
    const auto set = [as_default](auto& target, const auto& value) {
      if (as_default) {
        target.setDefault(value);
      } else {
        target.setValue(value);
      }
    };
    std::visit(Overloaded{
                   [&](const Slider& s) { set(*static_cast<OFX::DoubleParam*>(param), s.bounds(preset).value); },
                   [&](const IndexChoice& c) { set(*static_cast<OFX::ChoiceParam*>(param), c.index_in(preset)); },
                   [&](const Switch& b) { set(*static_cast<OFX::BooleanParam*>(param), b.flag(preset)); },
                   [&](const Position& p) {
                     auto& target = *static_cast<OFX::Double2DParam*>(param);
                     const std::array<float, 2>& at = p.coord(preset);
                     if (as_default) {
                       target.setDefault(at[0], at[1]);
                     } else {
                       target.setValue(at[0], at[1]);
                     }
                   },
               },
               table_.rows[column.row]);
  }
}

std::string PresetContext::choice() const {
  return selector_ != nullptr ? selector_->getValue() : std::string(kCustom);
}

}  // namespace vantrell::ofx
