/*
 * Connects a tool's parameter rows to its preset list through one string choice, whose current
 * value decides everything else. Construction fills that choice and then sets which rows are
 * hidden; a user edit goes through TableContext first, then refreshes the hiding and, if the
 * choice itself changed, copies the preset into the rows. For a frame, the state comes either from
 * the rows alone or from the preset's record with some rows written over it. When the list could
 * not be loaded, filling, choosing and rendering each log a text of their own and carry on.
 */
#include "ofx/contexts/preset_table.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <variant>

#include "common/log.h"

namespace vantrell::ofx {
namespace {

// The tool's log text with its "%s" replaced by `argument`.
void log_text(const std::string& text, const std::string& argument) {
  std::string line = text;
  // Only the first "%s" is replaced, and a text without one is logged unchanged.
  if (const auto at = line.find("%s"); at != std::string::npos) line.replace(at, 2, argument);
  // The finished line goes in as an argument, not as the format, so a percent sign in an id or
  // error message stays plain text.
  log(1, "%s", line.c_str());
}

}  // namespace

// Items lacking an id or a caption are skipped, yet `default_item` stays an index into the list,
// not into the options. With an empty list default and ids "a", "", "c", all captioned, the
// options are custom, a, c, the default id is "a" and `default_item` is 0, although "a" is option
// 1.
PresetChoice preset_choice(const PresetList& list) {
  PresetChoice choice{{{std::string(kCustom), "Custom"}}, list.default_id(), std::nullopt};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& id = list.id(i);
    if (id.empty() || list.name(i).empty()) continue;
    // A size of 1 means only "custom" is in so far, so this is the first offered item. It must
    // come before the comparison below, which then picks the same item as the default.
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

// `presets_` is a reference, so the table must outlive the context. Visibility comes after filling
// because filling may change the choice's value.
PresetContext::PresetContext(const PresetTable& presets, std::int32_t tool_mask, std::int32_t default_on_mask,
                             std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : TableContext(presets.table, tool_mask, default_on_mask, std::move(container), effect), presets_(presets),
      selector_(param<OFX::StrChoiceParam>(presets.selector.name)) {
  if (effect_ == nullptr) return;
  if (selector_ != nullptr) fill_selector();
  update_visibility();
}

State PresetContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  state = TableContext::changed_param(std::move(state), args, name);
  // Values that choose() sets are reported with a different reason, so they stop here and do not
  // start another round.
  if (args.reason != OFX::eChangeUserEdit) return state;
  update_visibility();
  if (name == presets_.selector.name && selector_ != nullptr) choose();
  return state;
}

State PresetContext::update_state(State state, const OFX::RenderArguments& args) {
  const std::string value = choice();
  if (value == kCustom) return TableContext::update_state(std::move(state), args);
  // Stays false when the list failed to load or the id is unknown; the incoming state then keeps
  // its record and Seeded rows are not written.
  bool found = false;
  if (const Presets& presets = presets_.selector.presets(); !presets) {
    log_text(presets_.selector.no_list_on_frame, presets.error().message());
  } else if (const auto item = (*presets)->find(value)) {
    (*presets)->copy(*item, state);
    found = true;
  } else {
    log_text(presets_.selector.not_found, value);
  }
  // Picks the rows written over the preset's record, which is why the copy above comes first.
  // Enabled rows always pass; a row without a column does not.
  const auto live = [&](std::string_view name) {
    const auto is_enabled = [name](const Row& row) {
      const auto* enabled = std::get_if<Enabled>(&row);
      return enabled != nullptr && enabled->name == name;
    };
    if (std::any_of(table_.rows.begin(), table_.rows.end(), is_enabled)) return true;
    const PresetColumn* column = column_of(name);
    return column != nullptr &&
           (column->role == PresetRole::Live || (column->role == PresetRole::Seeded && found));
  };
  return update_rows(std::move(state), args, live);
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
  // Without an offered default item, the rows keep the defaults they already have.
  if (fill.default_item) {
    selector_->setDefault(fill.default_id);
    set_rows(**presets, *fill.default_item, true);
  }
  // A choice the instance already holds is kept; only an empty one takes the default.
  if (selector_->getValue().empty()) selector_->setValue(fill.default_id);
}

void PresetContext::update_visibility() {
  if (selector_ == nullptr) return;
  // Any value but "custom" hides the rows, even an id that the list lacks.
  const bool secret = choice() != kCustom;
  for (const PresetRole role : {PresetRole::Driven, PresetRole::Hidden}) {
    for (OFX::ValueParam* param : rows_of(role)) param->setIsSecret(secret);
  }
}

void PresetContext::choose() {
  const Presets& presets = presets_.selector.presets();
  if (!presets) {
    log_text(presets_.selector.no_list_on_choice, presets.error().message());
    return;
  }
  const auto item = chosen_preset(**presets, choice());
  // An id without an item, normally "custom", leaves the rows alone, so editing continues from the
  // values last copied in.
  if (!item) return;
  // Keys must go before the values are set, or the old animation would still drive the row. Seeded
  // rows keep theirs.
  for (OFX::ValueParam* param : rows_of(PresetRole::Driven)) param->deleteAllKeys();
  set_rows(**presets, *item, false);
}

void PresetContext::set_rows(const PresetList& list, std::size_t item, bool as_default) {
  // The rows' own accessors read from this scratch state, so a preset value passes through the
  // same conversions as a default one. The context's real state is not touched.
  State preset = get_default_state();
  list.copy(item, preset);
  const auto set = [as_default](auto* target, const auto&... value) {
    if (target == nullptr) return;
    if (as_default) {
      target->setDefault(value...);
    } else {
      target->setValue(value...);
    }
  };
  for (const PresetColumn& column : presets_.columns) {
    if (column.role == PresetRole::Live || column.role == PresetRole::Hidden || (as_default && !column.sets_default)) {
      continue;
    }
    const auto row = std::find_if(table_.rows.begin(), table_.rows.end(), [&](const Row& r) {
      return std::visit([&](const auto& kind) { return kind.name == column.row; }, r);
    });
    if (row == table_.rows.end()) continue;
    std::visit(
        [&](const auto& r) {
          using Kind = std::remove_cvref_t<decltype(r)>;
          // Row kinds not handled below compile to nothing, so a column naming one has no effect.
          if constexpr (std::is_base_of_v<RowBase, Kind>) {
            if constexpr (std::is_same_v<Kind, Slider>) {
              set(param<OFX::DoubleParam>(r.name), r.bounds(preset).value);
            } else if constexpr (std::is_same_v<Kind, Integer>) {
              if (r.initial) set(param<OFX::IntParam>(r.name), r.initial(preset).first);
            } else if constexpr (std::is_same_v<Kind, IndexChoice>) {
              set(param<OFX::ChoiceParam>(r.name), r.index_in(preset));
            } else if constexpr (std::is_same_v<Kind, Switch>) {
              set(param<OFX::BooleanParam>(r.name), r.flag(preset) != r.options.invert);
            } else if constexpr (std::is_same_v<Kind, Position>) {
              const std::array<float, 2>& at = r.coord(preset);
              set(param<OFX::Double2DParam>(r.name), double{at[0]}, double{at[1]});
            }
          }
        },
        *row);
  }
}

std::vector<OFX::ValueParam*> PresetContext::rows_of(PresetRole role) const {
  std::vector<OFX::ValueParam*> params;
  for (const PresetColumn& column : presets_.columns) {
    if (column.role != role) continue;
    if (auto* p = param<OFX::ValueParam>(column.row)) params.push_back(p);
  }
  return params;
}

const PresetColumn* PresetContext::column_of(std::string_view row) const {
  for (const PresetColumn& column : presets_.columns) {
    if (column.row == row) return &column;
  }
  return nullptr;
}

std::string PresetContext::choice() const {
  // Without a selector parameter the context behaves as a plain table under "custom".
  return selector_ != nullptr ? selector_->getValue() : std::string(kCustom);
}

}  // namespace vantrell::ofx
