/*
 * Runs the film damage tool, whose parameters depend on the patch catalogue. The table is built
 * once from the catalogue's type names, and the same names later rebuild the row names for looking
 * parameters up. Choosing a preset copies its values into the parameters, not into the State; a
 * frame then either takes the preset path of the base class or, under "custom", writes the global
 * rows first and the damage type entries after them by name. Name lists and table are shared by
 * all instances in the process.
 */
#include "ofx/contexts/film_damage_context.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "resources/patch_cache.h"
#include "resources/patch_repository.h"

namespace vantrell::ofx {
namespace {

// Every damage type row is named this followed by the type's name and its suffix.
constexpr std::string_view kTypePrefix = "filmDamageGroup";
constexpr std::string_view kEnabled = "filmDamageEnabled";
constexpr std::string_view kAmountJitter = "filmDamageAmountJitter";
constexpr std::string_view kSelector = "filmDamageGlobalPresetSelector";
constexpr std::string_view kTotalAmount = "amountImpactDamageGroup";
// Has to list the same suffixes as the rows built for a type, since the preset columns are
// generated from it. A new row per type needs its suffix here too.
constexpr const char* kTypeSuffixes[] = {"_amount", "_scale", "_size_balance", "_negative_balance", "_enabled"};

// The damage types' names in catalogue order.
const std::vector<std::string>& damage_type_names() {
  // Filled on the first call and kept for the life of the process, so types added to the catalogue
  // later get no rows. This keeps the names in step with the table, which is also built once.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made;
    const auto repo = get_patch_repo();
    for (const std::uint64_t id : repo->list({})) made.push_back(repo->find(id)->get_state().name);
    return made;
  }();
  return names;
}

// For a type named "X" and the suffix "_scale" this gives "filmDamageGroupX_scale". Definition and
// lookup both go through here, so the two can't drift apart.
std::string type_row(const std::string& type, std::string_view suffix) {
  return std::string(kTypePrefix) + type + std::string(suffix);
}

// The State's first entry of the damage type, which gives its rows' defaults and ranges (the
// default State holds every catalogue type). A State without the type gives a spare entry: no
// row reads or writes such a State through it, frames and choosing write the entries by name.
states::PatchState& entry_of(State& s, const std::string& type) {
  static states::PatchState spare;
  auto& types = s.film_damage.damage_types;
  const auto at = std::find_if(types.begin(), types.end(), [&](const auto& e) { return e.name == type; });
  // The reference points into the State's own list and holds just as long as that list isn't
  // resized or destroyed.
  return at != types.end() ? *at : spare;
}

PresetTable make_film_damage_table() {
  // Starts with the selector as the sole row; the others are appended because their number depends
  // on the catalogue. Three types, for example, give 1 + 3 * 5 + 6 = 22 rows and 3 * 5 + 3 + 2 =
  // 20 preset columns.
  PresetTable presets{ParamTable{Group{"filmDamageGroup", "Film Damage"}, {StrChoice{std::string(kSelector), "Profile",
                                                                                     "Choose Film Damage Profile"}}},
                      PresetSelector{std::string(kSelector), &tool_presets<states::FilmDamage, &State::film_damage>,
                                     "FilmDamage::selector: No profile repo found: %s",
                                     "FilmDamage::changed_param: No profile repo found: %s",
                                     "FilmDamage::update_state: No profile repo found: %s",
                                     "FilmDamageContext::update_state: No profile found with id: %s"},
                      {}};
  std::vector<Row>& rows = presets.table.rows;
  for (const std::string& n : damage_type_names()) {
    // The accessors capture a copy of the name, because they are called long after this loop has
    // ended.
    rows.emplace_back(Integer{type_row(n, "_amount"), n + " Amount", n + " Amount",
                              [n](State& s) -> auto& { return entry_of(s, n).amount; }, std::nullopt});
    rows.emplace_back(Slider{type_row(n, "_scale"), "Scale", n + " Scale",
                             [n](State& s) -> auto& { return entry_of(s, n).scale; }, {.increment = 0.1}});
    rows.emplace_back(Slider{type_row(n, "_size_balance"), "Size Balance", n + " Size Balance",
                             [n](State& s) -> auto& { return entry_of(s, n).size_balance; }, {.increment = 0.1}});
    rows.emplace_back(Slider{type_row(n, "_negative_balance"), "White-Black", n + " White-Black",
                             [n](State& s) -> auto& { return entry_of(s, n).negative_balance; }, {.increment = 0.1}});
    rows.emplace_back(Switch{type_row(n, "_enabled"), n + " Enabled", "",
                             [n](State& s) -> auto& { return entry_of(s, n).enabled; }, {.read = Read::Current}});
    for (const char* suffix : kTypeSuffixes) presets.columns.push_back({type_row(n, suffix), PresetRole::Hidden});
  }
  // The default State's damage length caps the period: a length of 48 would give a range of 1 to
  // 48 frames.
  const std::int32_t length = get_default_state().film_damage.length;
  rows.emplace_back(Slider{std::string(kTotalAmount), "Total Amount", "Total Amount",
                           [](State& s) -> auto& { return s.film_damage.total_amount; },
                           {.increment = static_cast<double>(0.1f)}});
  rows.emplace_back(Integer{"filmDamageGlobalPeriod", "Global Period", "The Frequency of Amount Changing in Frames",
                            [](State& s) -> auto& { return s.film_damage.period; }, Integer::Range{1, length}});
  rows.emplace_back(Slider{"filmDamageGlobalOpacity", "Global Opacity", "Global Opacity",
                           [](State& s) -> auto& { return s.film_damage.opacity; }, {.increment = 0.1}});
  rows.emplace_back(Slider{"filmDamageGlobalChromaticity", "Global Chromaticity", "Global Chromaticity",
                           [](State& s) -> auto& { return s.film_damage.chromaticity; }, {.increment = 0.1}});
  rows.emplace_back(Switch{std::string(kAmountJitter), {"Amount Jitter", "Amount Jitter", "Amount Jitter Enabled"}, "",
                           [](State& s) -> auto& { return s.film_damage.amount_jitter; }, {.read = Read::Current}});
  rows.emplace_back(Enabled{std::string(kEnabled), 0x100000, [](State& s) -> auto& { return s.film_damage.enabled; },
                            {.read = Read::Current,
                             .missing = Missing::WriteFalse,
                             .labels = {"Enabled", "All Damage Enabled", "All Damage Enabled"}}});
  // Choosing a preset sets the globals without a default; the total amount and the amount
  // jitter stay live.
  for (const char* global : {"filmDamageGlobalPeriod", "filmDamageGlobalChromaticity", "filmDamageGlobalOpacity"}) {
    presets.columns.push_back({global, PresetRole::Driven, false});
  }
  presets.columns.push_back({std::string(kTotalAmount), PresetRole::Live});
  presets.columns.push_back({std::string(kAmountJitter), PresetRole::Live});
  return presets;
}

const PresetTable& film_damage_table() {
  // Built on first use rather than at program start, because building reads the patch catalogue
  // and the default State. The language makes concurrent first calls wait for the one that builds.
  static const PresetTable table = make_film_damage_table();
  return table;
}

}  // namespace

FilmDamageContext::FilmDamageContext(std::int32_t tool_mask, std::int32_t default_on_mask,
                                     std::shared_ptr<platform::User> container, OFX::ImageEffect* effect)
    : PresetContext(film_damage_table(), tool_mask, default_on_mask, std::move(container), effect) {}

State FilmDamageContext::disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  state = PresetContext::disable(std::move(state), args, name);
  // The amount jitter is a plain switch beside the Enabled row, so it is turned off here as well.
  // Parameter and State are both set, which keeps the returned State in line with what the user
  // sees.
  if (auto* jitter = param<OFX::BooleanParam>(kAmountJitter)) jitter->setValue(false);
  state.film_damage.amount_jitter = false;
  return state;
}

State FilmDamageContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
  state = PresetContext::changed_param(std::move(state), args, name);
  // The base class sees every change, but what follows is for edits by hand. Values set by the
  // plugin itself, such as those a preset choice writes, stop here.
  if (args.reason != OFX::eChangeUserEdit) return state;
  if (const auto* enabled = param<OFX::BooleanParam>(kEnabled); enabled != nullptr && name == kEnabled) {
    state.film_damage.enabled = enabled->getValue();
    // The cache is emptied only on switching off; switching on leaves its content alone. It comes
    // from a global accessor rather than this instance.
    if (!state.film_damage.enabled) get_patch_cache()->clear();
  }
  // This changes parameters and not the State being returned, so the new values reach the State
  // when the rows are next read.
  if (name == kSelector) choose_damage_types();
  return state;
}

State FilmDamageContext::update_state(State state, const OFX::RenderArguments& args) {
  const auto* selector = param<OFX::StrChoiceParam>(kSelector);
  // A missing selector is treated like "custom" and falls through to the rows.
  if (selector != nullptr && selector->getValue() != kCustom) return PresetContext::update_state(std::move(state), args);
  // Holds back the type rows, whose accessors reach just the first entry of a name, and leaves
  // them to the by-name pass below. "filmDamageGlobalPeriod" and "amountImpactDamageGroup" pass
  // the filter, while "filmDamageGroupX_scale" does not.
  state = update_rows(std::move(state), args, [](std::string_view name) { return !name.starts_with(kTypePrefix); });
  write_damage_types(state, args.time);
  return state;
}

void FilmDamageContext::write_damage_types(State& state, double time) const {
  const auto number = [&](const std::string& type, std::string_view suffix) {
    // A parameter that can't be found writes 0 instead of keeping the old value.
    const auto* slider = param<OFX::DoubleParam>(type_row(type, suffix));
    return slider != nullptr ? static_cast<float>(slider->getValueAtTime(time)) : 0.0f;
  };
  const std::vector<std::string>& names = damage_type_names();
  // Held for the whole loop, so another holder of this lock never meets a half-written list. The
  // names are fetched beforehand, which keeps a first-time catalogue read outside the lock.
  std::lock_guard lock(state.film_damage.lock);
  for (states::PatchState& entry : state.film_damage.damage_types) {
    // An entry whose type has no rows keeps its values. Entries sharing a name each receive the
    // same values.
    if (std::find(names.begin(), names.end(), entry.name) == names.end()) continue;
    const auto* amount = param<OFX::IntParam>(type_row(entry.name, "_amount"));
    const auto* enabled = param<OFX::BooleanParam>(type_row(entry.name, "_enabled"));
    entry.amount.value = amount != nullptr ? static_cast<float>(amount->getValueAtTime(time)) : 0.0f;
    entry.scale.value = number(entry.name, "_scale");
    entry.negative_balance.value = number(entry.name, "_negative_balance");
    entry.size_balance.value = number(entry.name, "_size_balance");
    // Read without a time, unlike the numbers above, in agreement with the row's Read::Current. A
    // missing switch counts as off.
    entry.enabled = enabled != nullptr && enabled->getValue();
  }
}

void FilmDamageContext::choose_damage_types() {
  const auto* selector = param<OFX::StrChoiceParam>(kSelector);
  const Presets& presets = film_damage_table().selector.presets();
  // Without a selector or a preset collection the parameters stay as they are; the same goes for a
  // choice that yields no preset below.
  if (selector == nullptr || !presets) return;
  const auto item = chosen_preset(**presets, selector->getValue());
  if (!item) return;
  // The record is copied over a default State, so a field the copy leaves alone holds its default
  // rather than an undefined value.
  State preset = get_default_state();
  (*presets)->copy(*item, preset);
  if (auto* total = param<OFX::DoubleParam>(kTotalAmount)) total->setValue(preset.film_damage.total_amount.value);
  const std::vector<std::string>& names = damage_type_names();
  for (const states::PatchState& entry : preset.film_damage.get_damage_types()) {
    if (std::find(names.begin(), names.end(), entry.name) == names.end()) continue;
    if (auto* amount = param<OFX::IntParam>(type_row(entry.name, "_amount"))) {
      // Removing the keys first drops any animation, so the preset's amount applies to all frames
      // and not just around the current one.
      amount->deleteAllKeys();
      // The conversion cuts off the fraction: 12.7 becomes 12.
      amount->setValue(static_cast<int>(entry.amount.value));
    }
    const auto set = [&](std::string_view suffix, float value) {
      if (auto* slider = param<OFX::DoubleParam>(type_row(entry.name, suffix))) {
        slider->deleteAllKeys();
        slider->setValue(value);
      }
    };
    set("_scale", entry.scale.value);
    set("_negative_balance", entry.negative_balance.value);
    set("_size_balance", entry.size_balance.value);
    if (auto* enabled = param<OFX::BooleanParam>(type_row(entry.name, "_enabled"))) enabled->setValue(entry.enabled);
  }
}

}  // namespace vantrell::ofx
