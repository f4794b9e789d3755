/*
 * Turns a ParamTable into a working tool: the same rows drive the parameter definitions, the
 * handles fetched from an instance and the values written into the State. The constructor keeps
 * one handle per row at the same index, and the later steps pair rows and handles by that index. A
 * null handle stands for a row that is absent or hidden, and the row's kind and options then
 * decide what a frame writes. Links work by parameter name and run when a parameter changes,
 * setting other parameters or the State.
 */
#include "ofx/contexts/param_table.h"

#include <algorithm>

#include "ofx/support/param_helpers.h"

namespace vantrell::ofx {
namespace {

// Joins several lambdas into one visitor, so std::visit picks the overload by the row's type.
// Without a generic overload, a new row kind fails to compile until it is handled.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// The reference points into the row itself, so it is valid as long as the table is.
const std::string& row_name(const Row& row) {
  return std::visit([](const auto& r) -> const std::string& { return r.name; }, row);
}

// The tool-mask bits that define a row; a group row's bits define the rows after it.
std::uint32_t row_mask(const Row& row) {
  // Kinds derived from RowBase convert to the first overload. Enabled and Group do not derive from
  // it and need their own.
  return std::visit(Overloaded{[](const RowBase& r) { return r.options.mask; },
                               [](const Enabled& e) { return e.options.mask; },
                               [](const Group& g) { return g.mask; }},
                    row);
}

// The tool-mask bits without which a row is Secret and not fetched.
std::uint32_t row_shown_with(const Row& row) {
  // Enabled and Group rows have no RowBase, give null here and so count as having no shown_with
  // bits. A group's own shown_with is applied in define_group.
  const auto* r = std::visit([](const auto& kind) -> const RowBase* {
    if constexpr (std::is_base_of_v<RowBase, std::remove_cvref_t<decltype(kind)>>) {
      return &kind;
    } else {
      return nullptr;
    }
  }, row);
  return r != nullptr ? r->options.shown_with : 0;
}

// The cast exists because the accessor takes a mutable State; the flag is just read. With bit
// 0x200000, a default-on mask of 0x202000 and a false flag, BitOrFlag gives true but MaskEquals
// gives false, as the whole mask must match.
bool enabled_default(const Enabled& enabled, std::uint32_t default_on, const State& defaults) {
  const bool flag = enabled.flag(const_cast<State&>(defaults));
  switch (enabled.options.rule) {
    case EnabledDefault::BitOrFlag: return (default_on & enabled.bit) != 0 || flag;
    case EnabledDefault::MaskEquals: return default_on == enabled.bit || flag;
    case EnabledDefault::FlagOnly: return flag;
    case EnabledDefault::Off: return false;
  }
  return false;
}

template <class T>
T read_number(const OFX::NumberParam<T>& param, Read read, double time) {
  return read == Read::AtTime ? param.getValueAtTime(time) : param.getValue();
}

// Needs a non-empty values list. The constructor without a field leaves it empty, but also leaves
// write null, and update_rows then never gets here. With values {0, 1, 2}, index 2 gives 2, while
// index 3 or -1 gives 0.
std::int32_t choice_value(const IndexChoice& choice, const OFX::ChoiceParam* param, double time) {
  if (param == nullptr) return choice.values[0];
  const int index = read_number<int>(*param, choice.options.read, time);
  return index >= 0 && static_cast<std::size_t>(index) < choice.values.size() ? choice.values[index]
                                                                               : choice.values[0];
}

// Parent and page of a parameter defined directly.
void place(OFX::ParamDescriptor& param, OFX::PageParamDescriptor& page, OFX::GroupParamDescriptor* group) {
  if (group != nullptr) param.setParent(*group);
  page.addChild(param);
}

// Secret and Animates, when the row or its kind sets them.
void finish(OFX::ValueParamDescriptor& param, bool secret, std::optional<bool> animates) {
  if (secret) param.setIsSecret(true);
  // An unset optional leaves the parameter's Animates property as its definition made it.
  if (animates) param.setAnimates(*animates);
}

// A boolean as every table defines one: default, three labels, the hint when given,
// EvaluateOnChange, in the group and on the page.
void define_switch(OFX::ImageEffectDescriptor& descriptor, const std::string& name, const Labels& labels,
                   const std::string& hint, bool default_value, bool evaluate, bool secret,
                   std::optional<bool> animates, OFX::PageParamDescriptor& page, OFX::GroupParamDescriptor* group) {
  OFX::BooleanParamDescriptor* param = descriptor.defineBooleanParam(name);
  param->setDefault(default_value);
  param->setLabels(labels.label, labels.short_label, labels.long_label);
  if (!hint.empty()) param->setHint(hint);
  param->setEvaluateOnChange(evaluate);
  place(*param, page, group);
  finish(*param, secret, animates);
}

void set_labels(OFX::ParamDescriptor& param, const Labels& labels) {
  param.setLabels(labels.label, labels.short_label, labels.long_label);
}

OFX::GroupParamDescriptor* define_group(OFX::ImageEffectDescriptor& descriptor, const Group& g,
                                        std::uint32_t tool_mask, std::uint32_t default_on) {
  OFX::GroupParamDescriptor* group = descriptor.defineGroupParam(g.name);
  set_labels(*group, g.labels);
  group->setHint(g.hint);
  if (g.open) group->setOpen(*g.open);
  // Comes after the fixed open setting, so a mask rule overrides it when a group has both.
  if (g.open_when_mask != 0) group->setOpen(default_on == g.open_when_mask);
  // A group without shown_with bits is left untouched; one with them is set either way, secret or
  // visible.
  if (g.shown_with != 0) group->setIsSecret((tool_mask & g.shown_with) == 0);
  return group;
}

// Whether a link of `reason` reacts to the change.
bool reacts(Reason reason, const OFX::InstanceChangedArgs& args) {
  return reason == Reason::Any || args.reason == OFX::eChangeUserEdit;
}

}  // namespace

OFX::PageParamDescriptor* define_page(OFX::ImageEffectDescriptor& descriptor, const std::string& name) {
  return descriptor.definePageParam(name);
}

// The reverse of the row's write: with values {0, 1}, a field holding 1 gives option 1 and a field
// holding 7 gives option 0. The row must have a field, since calling an empty field_value throws.
int IndexChoice::index_in(const State& state) const {
  const auto at = std::find(values.begin(), values.end(), field_value(state));
  return at == values.end() ? 0 : static_cast<int>(at - values.begin());
}

// The table is held by reference and must outlive the context. The handles start null and have the
// length of the rows, which the index lookups below rely on.
TableContext::TableContext(const ParamTable& table, std::int32_t tool_mask, std::int32_t default_on_mask,
                           std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, default_on_mask, std::move(container), effect), table_(table),
      handles_(table.rows.size(), nullptr) {
  // A describer has no effect to fetch from, so its handles all stay null.
  if (effect_ == nullptr) return;
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    const std::string& name = row_name(table_.rows[i]);
    // A hidden row is not fetched even when the instance has the parameter, so a frame treats it
    // as missing.
    if (hidden(row_shown_with(table_.rows[i]))) continue;
    OFX::ImageEffect& effect = *effect_;
    // The class fetched for each kind must agree with the casts in update_rows, disable and param,
    // because the handle is stored as a plain Param and cast back without a check.
    handles_[i] = std::visit(
        Overloaded{
            [&](const Slider&) -> OFX::Param* { return fetch_param<OFX::DoubleParam>(effect, name); },
            [&](const Integer&) -> OFX::Param* { return fetch_param<OFX::IntParam>(effect, name); },
            [&](const IndexChoice&) -> OFX::Param* { return fetch_param<OFX::ChoiceParam>(effect, name); },
            [&](const Switch&) -> OFX::Param* { return fetch_param<OFX::BooleanParam>(effect, name); },
            [&](const Enabled&) -> OFX::Param* { return fetch_param<OFX::BooleanParam>(effect, name); },
            [&](const Position&) -> OFX::Param* { return fetch_param<OFX::Double2DParam>(effect, name); },
            [&](const StrChoice&) -> OFX::Param* { return fetch_param<OFX::StrChoiceParam>(effect, name); },
            [&](const PushButton&) -> OFX::Param* { return fetch_param<OFX::PushButtonParam>(effect, name); },
            [&](const HiddenString&) -> OFX::Param* { return fetch_param<OFX::StringParam>(effect, name); },
            [&](const Group&) -> OFX::Param* { return nullptr; },
        },
        table_.rows[i]);
  }
}

// Walks the rows once, carrying the current group along. Defaults come from the default State, so
// the same accessors that a frame writes through also supply the defaults of most value rows.
void TableContext::describe(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                            OFX::ContextEnum) {
  const State& defaults = get_default_state();
  const auto group_of = [&](const Group& g) {
    return defines(g.mask) ? define_group(descriptor, g, tool_bits(), default_on_bits()) : nullptr;
  };
  OFX::GroupParamDescriptor* group = group_of(table_.group);
  // When the tool mask excludes a group, the rows after it are dropped too, up to the next Group
  // row that is defined.
  bool in_group = group != nullptr;
  for (const Row& row : table_.rows) {
    if (const auto* g = std::get_if<Group>(&row)) {
      group = group_of(*g);
      in_group = group != nullptr;
      continue;
    }
    // A row must pass both its group's mask and its own; a secret row is still defined, just not
    // shown.
    if (!in_group || !defines(row_mask(row))) continue;
    const bool secret = hidden(row_shown_with(row));
    std::visit(
        Overloaded{
            [&](const Slider& s) {
              const Slider::Bounds b = s.bounds(defaults);
              // The bounds are sorted because a field may hold a falling range: min 1 and max 0
              // are defined as 0 to 1.
              OFX::DoubleParamDescriptor* param =
                  define_double_param(descriptor, s.name, s.labels.label, s.hint, &page, group, b.value,
                                      std::min(b.min, b.max), std::max(b.min, b.max), s.options.increment,
                                      s.options.evaluate);
              set_labels(*param, s.labels);
              finish(*param, s.options.secret || secret, s.options.animates);
            },
            [&](const Integer& n) {
              // A row without a field has no initial function and takes 0 without a range.
              const auto [value, range] =
                  n.initial ? n.initial(defaults) : std::pair<int, std::optional<Integer::Range>>{0, std::nullopt};
              OFX::IntParamDescriptor* param = nullptr;
              if (range) {
                param = define_int_param(descriptor, n.name, n.labels.label, n.hint, &page, group, value,
                                         range->min, range->max, n.options.evaluate);
              } else {
                // Without a range the range-taking helper cannot be used, so the default, hint,
                // evaluation flag and placement are set by hand.
                param = descriptor.defineIntParam(n.name);
                param->setDefault(value);
                if (!n.hint.empty()) param->setHint(n.hint);
                param->setEvaluateOnChange(n.options.evaluate);
                place(*param, page, group);
              }
              set_labels(*param, n.labels);
              finish(*param, n.options.secret || secret, n.options.animates);
            },
            [&](const IndexChoice& c) {
              OFX::ChoiceParamDescriptor* choice =
                  define_index_choice_param(descriptor, c.name, c.labels.label, c.hint, &page, group);
              for (std::size_t i = 0; i < c.names.size(); ++i) {
                // When option labels are given, there must be at least as many as names, because
                // both are read at the same index.
                const std::string_view label = c.option_labels.empty() ? c.names[i] : c.option_labels[i];
                choice->appendOption(std::string(c.names[i]), std::string(label));
              }
              set_labels(*choice, c.labels);
              choice->setEvaluateOnChange(c.options.evaluate);
              finish(*choice, c.options.secret || secret, c.options.animates.value_or(false));
              if (!c.options.enabled) choice->setEnabled(false);
            },
            [&](const Switch& b) {
              // For an inverted switch, a true flag gives a default of false. update_rows applies
              // the same comparison in the other direction, so an untouched parameter reproduces
              // the flag.
              const bool value = b.flag(const_cast<State&>(defaults)) != b.options.invert;
              define_switch(descriptor, b.name, b.labels, b.hint, value, b.options.evaluate, b.options.secret || secret,
                            b.options.animates.value_or(false), page, group);
            },
            [&](const Enabled& e) {
              // The empty hint means none is set. An Enabled row always evaluates on change and is
              // never secret.
              define_switch(descriptor, e.name, e.options.labels, {}, enabled_default(e, default_on_bits(), defaults),
                            true, false, e.options.animates, page, group);
            },
            [&](const Position& p) {
              OFX::Double2DParamDescriptor* param = descriptor.defineDouble2DParam(p.name);
              param->setLabel(p.labels.label);
              param->setHint(p.hint);
              const std::array<float, 2>& at = p.coord(const_cast<State&>(defaults));
              param->setDefault(at[0], at[1]);
              param->setDoubleType(OFX::eDoubleTypePlain);
              place(*param, page, group);
              finish(*param, p.options.secret || secret, p.options.animates);
            },
            [&](const StrChoice& c) {
              OFX::StrChoiceParamDescriptor* choice =
                  define_choice_param(descriptor, c.name, c.labels.label, c.hint, &page, group);
              for (const StrChoice::Option& option : c.choices) choice->appendOption(option.id, option.label);
              if (c.default_value) choice->setDefault(*c.default_value);
              set_labels(*choice, c.labels);
              choice->setEvaluateOnChange(c.options.evaluate);
              finish(*choice, c.options.secret || secret, c.options.animates);
            },
            [&](const PushButton& b) {
              OFX::PushButtonParamDescriptor* button = descriptor.definePushButtonParam(b.name);
              set_labels(*button, b.labels);
              if (!b.hint.empty()) button->setHint(b.hint);
              if (b.options.secret || secret) button->setIsSecret(true);
              place(*button, page, group);
            },
            [&](const HiddenString& h) {
              OFX::StringParamDescriptor* param = descriptor.defineStringParam(h.name);
              param->setDefault(h.default_value);
              // Persistence makes the host save the string with the instance, which matters
              // because the user never sees it.
              param->setIsPersistent(true);
              place(*param, page, group);
              finish(*param, true, h.options.animates.value_or(false));
            },
            [&](const Group&) {},
        },
        row);
  }
}

// Linear search for the first row of that name, so names should be unique within a table. The row
// count serves as the not-found result, which callers must test before indexing.
std::size_t TableContext::index_of(std::string_view name) const {
  std::size_t i = 0;
  while (i < table_.rows.size() && row_name(table_.rows[i]) != name) ++i;
  return i;
}

// The not-found index equals the handle count, so an unknown name gives null. The row's kind is
// not compared with the class a caller asks param for; asking for the wrong one is undefined
// behaviour.
OFX::Param* TableContext::handle(std::string_view name) const {
  const std::size_t i = index_of(name);
  return i < handles_.size() ? handles_[i] : nullptr;
}

template <class Kind>
const Kind* TableContext::row(std::string_view name) const {
  // Unlike param, this checks the kind: a row of another kind gives null.
  const std::size_t i = index_of(name);
  return i < table_.rows.size() ? std::get_if<Kind>(&table_.rows[i]) : nullptr;
}

bool TableContext::fetched(std::string_view name) const { return handle(name) != nullptr; }

State TableContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    const auto* e = std::get_if<Enabled>(&table_.rows[i]);
    // Rows marked Disable::Nothing keep both their parameter and their flag.
    if (e == nullptr || e->options.disable != Disable::SetOff) continue;
    if (auto* param = static_cast<OFX::BooleanParam*>(handles_[i])) param->setValue(false);
    // The flag is cleared even without a handle, so the returned state is off for hidden or absent
    // switches too.
    e->flag(state) = false;
  }
  return state;
}

State TableContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  // The links share one state, so a later link sees what an earlier one wrote.
  for (const Link& link : table_.links) run_link(state, args, name, link);
  return state;
}

// Handles one link for one changed parameter. The host reports values set here as plug-in edits,
// so UserEdit links do not react to them. Links for any reason do, and must settle by themselves.
void TableContext::run_link(State& state, const OFX::InstanceChangedArgs& args, const std::string& name,
                            const Link& link) {
  if (!reacts(std::visit([](const auto& l) { return l.reason; }, link), args)) return;
  const double time = args.time;
  std::visit(
      Overloaded{
          [&](const Gang& g) {
            auto* gang = param<OFX::BooleanParam>(g.gang);
            // Read as the current value; switching the gang off therefore ends here and leaves the
            // members as they are.
            if (gang == nullptr || !gang->getValue()) return;
            std::vector<OFX::DoubleParam*> members;
            // Missing members stay in the list as null, which keeps its indexes in step with the
            // names.
            for (const std::string& member : g.members) members.push_back(param<OFX::DoubleParam>(member));
            if (name == g.gang) {
              if (!g.reset_on_gang) return;
              for (std::size_t i = 0; i < members.size(); ++i) {
                const auto* slider = row<Slider>(g.members[i]);
                if (members[i] != nullptr && slider != nullptr) {
                  // Uses the same bounds call as describe, so the reset returns each slider to the
                  // default it was defined with.
                  members[i]->setValue(slider->bounds(get_default_state()).value);
                }
              }
              return;
            }
            const auto edited = std::find(g.members.begin(), g.members.end(), name);
            if (edited == g.members.end()) return;
            OFX::DoubleParam* source = members[static_cast<std::size_t>(edited - g.members.begin())];
            if (source == nullptr) return;
            // Read at the time of the change, so an animated source passes on its value at that
            // frame.
            const double value = source->getValueAtTime(time);
            if (g.copy == Gang::Copy::Unequal) {
              // One missing member stops an Unequal gang altogether, before the comparison below
              // can dereference a null.
              if (std::find(members.begin(), members.end(), nullptr) != members.end()) return;
              const bool all_equal = std::all_of(members.begin(), members.end(), [&](const OFX::DoubleParam* m) {
                return m->getValueAtTime(time) == value;
              });
              // Members at 1, 1 and an edited 2 go on to be set to 2; at 2, 2 and 2 nothing is
              // set, which avoids needless further changes.
              if (all_equal) return;
            }
            for (OFX::DoubleParam* member : members) {
              // The source is skipped, so its own keys are not touched by the copy.
              if (member != nullptr && member != source) member->setValue(value);
            }
          },
          [&](const ExclusivePair& p) {
            if (name != p.first && name != p.second) return;
            auto* other = param<OFX::BooleanParam>(name == p.first ? p.second : p.first);
            // Writing just when the other switch is on avoids a change notice that alters nothing.
            if (other != nullptr && other->getValue()) other->setValue(false);
          },
          [&](const EnabledMaskMode& m) {
            auto* mask_mode = param<OFX::BooleanParam>(m.mask_mode);
            if (name != m.enabled || mask_mode == nullptr) return;
            const auto* enabled = param<OFX::BooleanParam>(m.enabled);
            // A missing Enabled parameter counts as off, which also greys out the mask mode.
            const bool on = enabled != nullptr && enabled->getValueAtTime(time);
            // Writes the flag at once instead of waiting for the next frame's update_state.
            if (const auto* e = row<Enabled>(m.enabled)) e->flag(state) = on;
            mask_mode->setEnabled(on);
          },
          [&](const OrderedPair& p) {
            auto* low = param<OFX::DoubleParam>(p.low);
            auto* high = param<OFX::DoubleParam>(p.high);
            if (low == nullptr || high == nullptr) return;
            const double l = low->getValueAtTime(time);
            const double h = high->getValueAtTime(time);
            // Written as a negation so that a NaN on either side also returns without setting
            // anything.
            if (!(l > h)) return;
            if (name == p.low) {
              // With low moved to 0.6 and high at 0.4, high becomes 0.6; had high been moved to
              // 0.4, low would become 0.4. The pair is then equal, so the change this causes finds
              // nothing left to do.
              high->setValue(l);
            } else if (name == p.high) {
              low->setValue(h);
            }
          },
      },
      link);
}

State TableContext::update_state(State state, const OFX::RenderArguments& args) {
  return update_rows(std::move(state), args, [](std::string_view) { return true; });
}

// Writes the accepted rows in table order; a rejected row leaves its field as it came in. String
// menus, buttons, hidden strings and groups fall to the empty generic case.
State TableContext::update_rows(State state, const OFX::RenderArguments& args,
                                const std::function<bool(std::string_view name)>& only) const {
  const double time = args.time;
  for (std::size_t i = 0; i < table_.rows.size(); ++i) {
    if (!only(row_name(table_.rows[i]))) continue;
    OFX::Param* handle = handles_[i];
    std::visit(
        Overloaded{
            [&](const Slider& s) {
              if (auto* param = static_cast<OFX::DoubleParam*>(handle)) {
                s.write(state, read_number<double>(*param, s.options.read, time));
              } else if (s.options.missing == Missing::WriteMax) {
                // The maximum is taken from the field in the state being updated, not from the
                // default State, and unsorted: a falling range gives its smaller bound.
                s.write(state, s.bounds(state).max);
              } else if (s.options.missing == Missing::WriteValue) {
                s.write(state, s.options.missing_value);
              }
            },
            [&](const Integer& n) {
              // A row without a field has nothing to write to, and calling the empty function
              // would throw.
              if (!n.write) return;
              if (auto* param = static_cast<OFX::IntParam*>(handle)) {
                n.write(state, read_number<int>(*param, n.options.read, time));
              } else if (n.options.missing == Missing::WriteValue) {
                // The cast truncates towards zero, so 2.7 is written as 2.
                n.write(state, static_cast<int>(n.options.missing_value));
              }
            },
            [&](const IndexChoice& c) {
              // The Missing option is not consulted for this kind: without a handle, choice_value
              // returns the first value.
              if (c.write) c.write(state, choice_value(c, static_cast<OFX::ChoiceParam*>(handle), time));
            },
            [&](const Switch& b) {
              if (auto* param = static_cast<OFX::BooleanParam*>(handle)) {
                // With invert set, a parameter that is off writes true.
                b.flag(state) = read_number<bool>(*param, b.options.read, time) != b.options.invert;
              } else if (b.options.missing == Missing::WriteFalse) {
                b.flag(state) = false;
              } else if (b.options.missing == Missing::WriteValue) {
                // The fallback is the flag itself and is not inverted: 1.0 writes true even on an
                // inverted switch.
                b.flag(state) = b.options.missing_value != 0.0;
              }
            },
            [&](const Enabled& e) {
              if (auto* param = static_cast<OFX::BooleanParam*>(handle)) {
                e.flag(state) = read_number<bool>(*param, e.options.read, time);
              } else if (e.options.missing == Missing::WriteFalse) {
                // WriteFalse is the one fallback an Enabled row has; other Missing settings leave
                // the flag unchanged.
                e.flag(state) = false;
              }
            },
            [&](const Position& p) {
              if (auto* param = static_cast<OFX::Double2DParam*>(handle)) {
                // Position rows ignore the read option and are always read at the frame's time;
                // without a handle the field stays as it is.
                const OfxPointD at = param->getValueAtTime(time);
                p.coord(state) = {static_cast<float>(at.x), static_cast<float>(at.y)};
              }
            },
            [](const auto&) {},
        },
        table_.rows[i]);
  }
  return state;
}

}  // namespace vantrell::ofx
