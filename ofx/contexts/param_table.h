#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "ofx/contexts/effect_context.h"
#include "state/film.h"
#include "state/ranged_value.h"

namespace vantrell::ofx {

// When a row's value is read in `update_state`: at the frame's time or as the current value.
enum class Read : std::uint8_t { AtTime, Current };

// A tool's group. Labels and hint are all `label` unless `hint` or `long_label` is given;
// `open` on, off or the host's; with `open_when_mask` set the group is open exactly when the
// default-on mask equals it.
struct Group {
  std::string name;
  std::string label;
  std::string hint = label;
  std::optional<bool> open{};
  std::uint32_t open_when_mask = 0;
  std::string long_label = label;
  std::string short_label = label;
};

// What a frame writes into a field whose parameter the instance lacks: nothing, false, or a
// slider field's own maximum.
enum class Missing : std::uint8_t { Keep, WriteFalse, WriteMax };

// A double slider over a value-and-range field of the State (a Cut, a RangedValue, a
// BoundedValue or bloom's thresholds): its default and range come from that field of the
// default State. Over a plain float the range is given and the default is the float's.
struct Slider {
  struct Bounds {
    double value, min, max;
  };
  struct Range {
    double min, max;
  };

  template <class Field>
  Slider(std::string name_, std::string label_, std::string hint_, Field field, double increment_ = 1.0,
         bool evaluate_ = true, Missing missing_ = Missing::Keep)
      : name(std::move(name_)), label(std::move(label_)), hint(std::move(hint_)), increment(increment_),
        evaluate(evaluate_), missing(missing_),
        write([field](State& s, double v) { value_of(field(s)) = static_cast<float>(v); }),
        bounds([field](const State& s) { return bounds_of(field(const_cast<State&>(s))); }) {}

  template <class Field>
  Slider(std::string name_, std::string label_, std::string hint_, Field field, Range range, double increment_,
         bool secret_)
      : name(std::move(name_)), label(std::move(label_)), hint(std::move(hint_)), increment(increment_),
        evaluate(true), missing(Missing::Keep), secret(secret_),
        write([field](State& s, double v) { field(s) = static_cast<float>(v); }),
        bounds([field, range](const State& s) {
          return Bounds{field(const_cast<State&>(s)), range.min, range.max};
        }) {}

  template <class F>
  static float& value_of(F& field) {
    if constexpr (requires { field.upper_value; }) {
      return field.upper_value;
    } else {
      return field.value;
    }
  }
  template <class F>
  static Bounds bounds_of(F& field) {
    if constexpr (requires { field.in_min; }) {
      return {field.value, field.in_min, field.in_max};
    } else {
      return {value_of(field), field.min, field.max};
    }
  }

  std::string name, label, hint;
  double increment;
  bool evaluate;
  Missing missing;
  bool secret = false;
  std::function<void(State&, double)> write;
  std::function<Bounds(const State&)> bounds;
};

// An index-valued choice whose option i writes values[i] into an integer or enum field; an
// index outside the options writes values[0], and so does a missing parameter. Options are
// labelled by `labels` when given, else by their names.
struct IndexChoice {
  template <class Field>
  IndexChoice(std::string name_, std::string label_, std::string hint_, std::span<const std::string_view> names_,
              std::span<const std::int32_t> values_, Field field, Read read_ = Read::AtTime, bool animates_ = false,
              std::span<const std::string_view> labels_ = {})
      : name(std::move(name_)), label(std::move(label_)), hint(std::move(hint_)), names(names_), values(values_),
        labels(labels_), read(read_), animates(animates_), write([field](State& s, std::int32_t v) {
          auto& target = field(s);
          target = static_cast<std::remove_reference_t<decltype(target)>>(v);
        }),
        field_value([field](const State& s) { return static_cast<std::int32_t>(field(const_cast<State&>(s))); }) {}

  // The option whose value the field holds in `state`, else option 0.
  int index_in(const State& state) const;

  std::string name, label, hint;
  std::span<const std::string_view> names;
  std::span<const std::int32_t> values;
  std::span<const std::string_view> labels;
  Read read;
  bool animates;
  std::function<void(State&, std::int32_t)> write;
  std::function<std::int32_t(const State&)> field_value;
};

// A boolean over a flag of the State, which gives its default; Animates off unless
// `host_animates` leaves it at the host's default.
struct Switch {
  template <class Field>
  Switch(std::string name_, std::string label_, Field field, Read read_ = Read::AtTime,
         Missing missing_ = Missing::WriteFalse, bool secret_ = false, bool host_animates_ = false)
      : name(std::move(name_)), label(std::move(label_)), read(read_), missing(missing_), secret(secret_),
        host_animates(host_animates_), flag([field](State& s) -> bool& { return field(s); }) {}

  std::string name, label;
  Read read;
  Missing missing;
  bool secret;
  bool host_animates;
  std::function<bool&(State&)> flag;
};

// A 2D position over two floats of the State, which give its default; plain values, no
// coordinate system and no host handle, read at the frame's time. Only the label is set.
struct Position {
  template <class Field>
  Position(std::string name_, std::string label_, std::string hint_, Field field)
      : name(std::move(name_)), label(std::move(label_)), hint(std::move(hint_)),
        coord([field](State& s) -> std::array<float, 2>& { return field(s); }) {}

  std::string name, label, hint;
  std::function<std::array<float, 2>&(State&)> coord;
};

// How the Enabled switch takes its default: the tool's bit of the default-on mask OR the
// default State's flag; the whole default-on mask equal to `bit`; the flag alone; off.
enum class EnabledDefault : std::uint8_t { BitOrFlag, MaskEquals, FlagOnly, Off };

// The tool's Enabled switch over its `enabled` flag. `disable` sets
// the parameter off when present and writes the flag false; `disables` off leaves the tool
// alone.
struct Enabled {
  template <class Field>
  Enabled(std::string name_, std::uint32_t bit_, Field field, EnabledDefault rule_ = EnabledDefault::BitOrFlag,
          Read read_ = Read::AtTime, Missing missing_ = Missing::Keep, bool disables_ = true,
          std::string label_ = "Enabled")
      : name(std::move(name_)), label(std::move(label_)), bit(bit_), rule(rule_), read(read_), missing(missing_),
        disables(disables_), flag([field](State& s) -> bool& { return field(s); }) {}

  std::string name, label;
  std::uint32_t bit;
  EnabledDefault rule;
  Read read;
  Missing missing;
  bool disables;
  std::function<bool&(State&)> flag;
};

using Row = std::variant<Slider, IndexChoice, Switch, Position>;

// One tool declared once: its group, its rows in definition order and its Enabled switch
// (defined last).
struct ParamTable {
  Group group;
  std::vector<Row> rows;
  std::optional<Enabled> enabled{};
};

// A context that runs a table: `describe` defines each row, the constructor fetches each row
// the instance has, `update_state` writes each fetched row, `disable` takes the Enabled row.
class TableContext : public EffectContext {
 public:
  TableContext(const ParamTable& table, std::int32_t tool_mask, std::int32_t default_on_mask,
               std::shared_ptr<platform::User> container, OFX::ImageEffect* effect);

  void describe(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                OFX::ContextEnum context) override;
  State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State update_state(State state, const OFX::RenderArguments& args) override;

 protected:
  // Whether the instance has the row named `name`.
  bool fetched(std::string_view name) const;
  // The position of the row named `name` in the table.
  std::optional<std::size_t> row_index(std::string_view name) const;
  // The instance's handle of row `row`, null when missing.
  OFX::ValueParam* handle(std::size_t row) const { return handles_[row]; }
  // Defines the group alone; `describe` then defines the rows.
  OFX::GroupParamDescriptor* describe_group(OFX::ImageEffectDescriptor& descriptor) const;
  void describe_rows(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                     OFX::GroupParamDescriptor& group) const;
  // What `update_state` does for one row, and for the Enabled switch.
  void write_row(std::size_t row, State& state, double time) const;
  void write_enabled(State& state, double time) const;

  const ParamTable& table_;

 private:
  // The instance's handle of a row (null when missing or in a describer), by row index.
  std::vector<OFX::ValueParam*> handles_;
  OFX::BooleanParam* enabled_ = nullptr;
};

}  // namespace vantrell::ofx
