#include "ofx/contexts/param_table.h"

#include <algorithm>

#include "ofx/support/param_helpers.h"

namespace vantrell::ofx {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

const std::string& row_name(const Row& row) {
  return std::visit([](const auto& r) -> const std::string& { return r.name; }, row);
}

bool enabled_default(const Enabled& enabled, std::uint32_t default_on, const State& defaults) {
  const bool flag = enabled.flag(const_cast<State&>(defaults));
  switch (enabled.rule) {
    case EnabledDefault::BitOrFlag: return (default_on & enabled.bit) != 0 || flag;
    case EnabledDefault::MaskEquals: return default_on == enabled.bit;
    case EnabledDefault::FlagOnly: return flag;
    case EnabledDefault::Off: return false;
  }
  return false;
}

std::int32_t choice_value(const IndexChoice& choice, OFX::ChoiceParam* param, double time) {
  if (param == nullptr) return choice.values[0];
  const int index = choice.read == Read::AtTime ? param->getValueAtTime(time) : param->getValue();
  return index >= 0 && static_cast<std::size_t>(index) < choice.values.size() ? choice.values[index]
                                                                               : choice.values[0];
}

bool read_flag(OFX::BooleanParam& param, Read read, double time) {
  return read == Read::AtTime ? param.getValueAtTime(time) : param.getValue();
}

// A boolean as every table defines one: default, three labels, EvaluateOnChange on, Animates
// off (or the host's default), in the group and on the page.
OFX::BooleanParamDescriptor* define_switch(OFX::ImageEffectDescriptor& descriptor, const std::string& name,
                                           const std::string& label, bool default_value,
                                           OFX::PageParamDescriptor& page, OFX::GroupParamDescriptor& group,
                                           bool host_animates = false) {
  OFX::BooleanParamDescriptor* param = descriptor.defineBooleanParam(name);
  param->setDefault(default_value);
  param->setLabels(label, label, label);
  param->setEvaluateOnChange(true);
  if (!host_animates) param->setAnimates(false);
  param->setParent(group);
  page.addChild(*param);
  return param;
}

}  // namespace

TableContext::TableContext(const ParamTable& table, std::int32_t tool_mask, std::int32_t default_on_mask,
                           std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, default_on_mask, std::move(container), effect), table_(table),
      handles_(table.rows.size(), nullptr) {
  if (effect_ == nullptr) return;
  const auto exists = [this](const std::string& name) { return effect_->paramExists(name); };
  if (table_.enabled && exists(table_.enabled->name)) enabled_ = effect_->fetchBooleanParam(table_.enabled->name);
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    const std::string& name = row_name(table_.rows[i]);
    if (!exists(name)) continue;
    handles_[i] = std::visit(Overloaded{
                                 [&](const Slider&) -> OFX::ValueParam* { return effect_->fetchDoubleParam(name); },
                                 [&](const IndexChoice&) -> OFX::ValueParam* { return effect_->fetchChoiceParam(name); },
                                 [&](const Switch&) -> OFX::ValueParam* { return effect_->fetchBooleanParam(name); },
                                 [&](const Position&) -> OFX::ValueParam* { return effect_->fetchDouble2DParam(name); },
                             },
                             table_.rows[i]);
  }
}

int IndexChoice::index_in(const State& state) const {
  const auto at = std::find(values.begin(), values.end(), field_value(state));
  return at == values.end() ? 0 : static_cast<int>(at - values.begin());
}

void TableContext::describe(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                            OFX::ContextEnum) {
  describe_rows(page, descriptor, *describe_group(descriptor));
}

OFX::GroupParamDescriptor* TableContext::describe_group(OFX::ImageEffectDescriptor& descriptor) const {
  const Group& g = table_.group;
  OFX::GroupParamDescriptor* group = descriptor.defineGroupParam(g.name);
  group->setLabels(g.label, g.short_label, g.long_label);
  group->setHint(g.hint);
  if (g.open) group->setOpen(*g.open);
  if (g.open_when_mask != 0) group->setOpen(default_on_bits() == g.open_when_mask);
  return group;
}

void TableContext::describe_rows(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                                 OFX::GroupParamDescriptor& group_descriptor) const {
  OFX::GroupParamDescriptor* group = &group_descriptor;
  const State& defaults = get_default_state();
  for (const Row& row : table_.rows) {
    std::visit(Overloaded{
                   [&](const Slider& s) {
                     const Slider::Bounds b = s.bounds(defaults);
                     define_double_param(descriptor, s.name, s.label, s.hint, &page, group, b.value,
                                         std::min(b.min, b.max), std::max(b.min, b.max), s.increment, s.evaluate)
                         ->setIsSecret(s.secret);
                   },
                   [&](const IndexChoice& c) {
                     OFX::ChoiceParamDescriptor* choice =
                         define_index_choice_param(descriptor, c.name, c.label, c.hint, &page, group);
                     for (std::size_t i = 0; i < c.names.size(); ++i) {
                       const std::string_view label = c.labels.empty() ? c.names[i] : c.labels[i];
                       choice->appendOption(std::string(c.names[i]), std::string(label));
                     }
                     choice->setAnimates(c.animates);
                   },
                   [&](const Switch& b) {
                     define_switch(descriptor, b.name, b.label, b.flag(const_cast<State&>(defaults)), page, *group,
                                   b.host_animates)
                         ->setIsSecret(b.secret);
                   },
                   [&](const Position& p) {
                     OFX::Double2DParamDescriptor* param = descriptor.defineDouble2DParam(p.name);
                     param->setLabel(p.label);
                     param->setHint(p.hint);
                     const std::array<float, 2>& at = p.coord(const_cast<State&>(defaults));
                     param->setDefault(at[0], at[1]);
                     param->setDoubleType(OFX::eDoubleTypePlain);
                     param->setParent(*group);
                     page.addChild(*param);
                   },
               },
               row);
  }
  if (const auto& e = table_.enabled) {
    define_switch(descriptor, e->name, e->label, enabled_default(*e, default_on_bits(), defaults), page, *group);
  }
}

bool TableContext::fetched(std::string_view name) const {
  const auto row = row_index(name);
  return row && handles_[*row] != nullptr;
}

std::optional<std::size_t> TableContext::row_index(std::string_view name) const {
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    if (row_name(table_.rows[i]) == name) return i;
  }
  return std::nullopt;
}

State TableContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
  if (!table_.enabled || !table_.enabled->disables) return state;
  if (enabled_ != nullptr) enabled_->setValue(false);
  table_.enabled->flag(state) = false;
  return state;
}

State TableContext::update_state(State state, const OFX::RenderArguments& args) {
  for (std::size_t i = 0; i < table_.rows.size(); ++i) write_row(i, state, args.time);
  write_enabled(state, args.time);
  return state;
}

void TableContext::write_row(std::size_t row, State& state, double time) const {
  OFX::ValueParam* handle = handles_[row];
  std::visit(Overloaded{
                 [&](const Slider& s) {
                   if (auto* param = static_cast<OFX::DoubleParam*>(handle)) {
                     s.write(state, param->getValueAtTime(time));
                   } else if (s.missing == Missing::WriteMax) {
                     s.write(state, s.bounds(state).max);
                   }
                 },
                 [&](const IndexChoice& c) {
                   c.write(state, choice_value(c, static_cast<OFX::ChoiceParam*>(handle), time));
                 },
                 [&](const Switch& b) {
                   if (auto* param = static_cast<OFX::BooleanParam*>(handle)) {
                     b.flag(state) = read_flag(*param, b.read, time);
                   } else if (b.missing == Missing::WriteFalse) {
                     b.flag(state) = false;
                   }
                 },
                 [&](const Position& p) {
                   if (auto* param = static_cast<OFX::Double2DParam*>(handle)) {
                     const OfxPointD at = param->getValueAtTime(time);
                     p.coord(state) = {static_cast<float>(at.x), static_cast<float>(at.y)};
                   }
                 },
             },
             table_.rows[row]);
}

void TableContext::write_enabled(State& state, double time) const {
  const auto& e = table_.enabled;
  if (!e) return;
  if (enabled_ != nullptr) {
    e->flag(state) = read_flag(*enabled_, e->read, time);
  } else if (e->missing == Missing::WriteFalse) {
    e->flag(state) = false;
  }
}

}  // namespace vantrell::ofx
