#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/expected.h"
#include "ofx/contexts/param_table.h"
#include "ofx/contexts/tool_profiles.h"

namespace vantrell::ofx {

// A tool's presets as its parameter table sees them: ids and captions in file order, the
// default id, the id map's lookup and copying a preset's record over the tool's record.
class PresetList {
 public:
  virtual ~PresetList() = default;
  virtual const std::string& default_id() const = 0;
  virtual std::size_t size() const = 0;
  virtual const std::string& id(std::size_t item) const = 0;
  virtual const std::string& name(std::size_t item) const = 0;
  // The item the id map gives, or Error 602.
  virtual nonstd::expected<std::size_t, Error> find(std::string_view id) const = 0;
  // Copies the item's record over the tool's record; the record's include byte stays.
  virtual void copy(std::size_t item, State& state) const = 0;
};

// A tool's list of film type -1 under the PresetList face, over `Record State::*`.
template <class Record>
class ToolPresetList final : public PresetList {
 public:
  ToolPresetList(std::shared_ptr<const ProfileListOf<Record>> list, Record State::*record)
      : list_(std::move(list)), record_(record) {}

  const std::string& default_id() const override { return list_->default_id; }
  std::size_t size() const override { return list_->profiles.size(); }
  const std::string& id(std::size_t item) const override { return list_->profiles[item].id; }
  const std::string& name(std::size_t item) const override { return list_->profiles[item].name; }
  nonstd::expected<std::size_t, Error> find(std::string_view id) const override {
    return find_tool_profile(*list_, id).map([this](const auto* item) {
      return static_cast<std::size_t>(item - list_->profiles.data());
    });
  }
  void copy(std::size_t item, State& state) const override {
    Record& record = state.*record_;
    const bool include = record.include;
    record = list_->profiles[item].profile;
    record.include = include;
  }

 private:
  std::shared_ptr<const ProfileListOf<Record>> list_;
  Record State::*record_;
};

using Presets = nonstd::expected<std::shared_ptr<const PresetList>, Error>;

// The presets of the tool whose record is the State's `Member`, over its process-wide list.
template <class Record, Record State::*Member>
const Presets& tool_presets() {
  static const Presets presets = get_tool_profile_list<Record>().map([](auto list) {
    return std::shared_ptr<const PresetList>(std::make_shared<ToolPresetList<Record>>(std::move(list), Member));
  });
  return presets;
}

// The preset choice's options, "custom" first, then each item with an id and a caption; the
// default id (the list's, else the first offered item's) and the item it names, if offered.
struct PresetChoice {
  std::vector<std::pair<std::string, std::string>> options;
  std::string default_id;
  std::optional<std::size_t> default_item;
};
PresetChoice preset_choice(const PresetList& list);

// Choosing: the first item in file order whose id is `value`.
std::optional<std::size_t> chosen_preset(const PresetList& list, std::string_view value);

inline constexpr std::string_view kCustom = "custom";

// How a row stands to the presets: `Driven`, a preset sets it, so it is hidden while one is
// chosen and loses its keys when one is chosen; `Seeded`, choosing a preset sets its value but
// a frame writes it over the preset's record; `Live`, presets leave it and a frame writes it
// over the preset's record; `Hidden`, hidden while a preset is chosen, and otherwise left to
// the tool's own code. Rows without a column are written under "custom" only.
enum class PresetRole : std::uint8_t { Driven, Seeded, Live, Hidden };

// A row's preset column: its role and whether the default preset sets the row's default.
// Choosing a preset sets the rows in column order.
struct PresetColumn {
  std::string row;
  PresetRole role;
  bool sets_default = true;
};

// The table's StrChoice row that chooses the preset, the tool's presets and its log texts, in
// which "%s" stands for the error's message or the chosen id.
struct PresetSelector {
  std::string name;
  const Presets& (*presets)();
  std::string no_list_on_fill, no_list_on_choice, no_list_on_frame, not_found;
};

// A tool's table with presets.
struct PresetTable {
  ParamTable table;
  PresetSelector selector;
  std::vector<PresetColumn> columns;
};

// A table context whose frames take the chosen preset's record, or the rows under "custom".
// The constructor fills the choice and sets the rows' visibility; after the table's links, a
// user edit sets the visibility again and, of the choice, copies the chosen preset into the
// rows.
class PresetContext : public TableContext {
 public:
  PresetContext(const PresetTable& presets, std::int32_t tool_mask, std::int32_t default_on_mask,
                std::shared_ptr<platform::User> container, OFX::ImageEffect* effect);

  State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State update_state(State state, const OFX::RenderArguments& args) override;

 private:
  void fill_selector();
  void update_visibility();
  void choose();
  // Sets the value, or the default, of each row that the preset sets from item `item`.
  void set_rows(const PresetList& list, std::size_t item, bool as_default);
  // The rows of `role` that the instance has.
  std::vector<OFX::ValueParam*> rows_of(PresetRole role) const;
  const PresetColumn* column_of(std::string_view row) const;
  std::string choice() const;

  const PresetTable& presets_;
  OFX::StrChoiceParam* selector_;
};

}  // namespace vantrell::ofx
