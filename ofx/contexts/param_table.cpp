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
                             },
                             table_.rows[i]);
  }
}

void TableContext::describe(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                            OFX::ContextEnum) {
  const Group& g = table_.group;
  OFX::GroupParamDescriptor* group = descriptor.defineGroupParam(g.name);
  group->setLabels(g.label, g.label, g.label);
  group->setHint(g.hint);
  if (g.open) group->setOpen(*g.open);
  if (g.open_when_mask != 0) group->setOpen(default_on_bits() == g.open_when_mask);
  const State& defaults = get_default_state();
  for (const Row& row : table_.rows) {
    std::visit(Overloaded{
                   [&](const Slider& s) {
                     const Slider::Bounds b = s.bounds(defaults);
                     define_double_param(descriptor, s.name, s.label, s.hint, &page, group, b.value,
                                         std::min(b.min, b.max), std::max(b.min, b.max), s.increment, s.evaluate);
                   },
                   [&](const IndexChoice& c) {
                     OFX::ChoiceParamDescriptor* choice =
                         define_index_choice_param(descriptor, c.name, c.label, c.hint, &page, group);
                     for (std::string_view option : c.names) choice->appendOption(std::string(option), std::string(option));
                     choice->setAnimates(c.animates);
                   },
               },
               row);
  }
  if (const auto& e = table_.enabled) {
    OFX::BooleanParamDescriptor* param = descriptor.defineBooleanParam(e->name);
    param->setDefault(enabled_default(*e, default_on_bits(), defaults));
    param->setLabels(e->label, e->label, e->label);
    param->setEvaluateOnChange(true);
    param->setAnimates(false);
    param->setParent(*group);
    page.addChild(*param);
  }
}

State TableContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
  if (!table_.enabled || !table_.enabled->disables) return state;
  if (enabled_ != nullptr) enabled_->setValue(false);
  table_.enabled->flag(state) = false;
  return state;
}

State TableContext::update_state(State state, const OFX::RenderArguments& args) {
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    std::visit(Overloaded{
                   [&](const Slider& s) {
                     if (auto* param = static_cast<OFX::DoubleParam*>(handles_[i]))
                       s.write(state, param->getValueAtTime(args.time));
                   },
                   [&](const IndexChoice& c) {
                     c.write(state, choice_value(c, static_cast<OFX::ChoiceParam*>(handles_[i]), args.time));
                   },
               },
               table_.rows[i]);
  }
  if (const auto& e = table_.enabled) {
    if (enabled_ != nullptr) {
      e->flag(state) = enabled_->getValueAtTime(args.time);
    } else if (e->missing == Missing::WriteFalse) {
      e->flag(state) = false;
    }
  }
  return state;
}

}  // namespace vantrell::ofx
