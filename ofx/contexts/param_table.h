#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "ofx/contexts/effect_context.h"
#include "ofx/support/params.h"
#include "state/film.h"
#include "state/ranged_value.h"

namespace vantrell::ofx {

// When a row's value is read in `update_state`: at the frame's time or as the current value.
enum class Read : std::uint8_t { AtTime, Current };

// What a frame writes into a field whose parameter the instance lacks: nothing, false, the
// field's own maximum (sliders), or `Options::missing_value`.
enum class Missing : std::uint8_t { Keep, WriteFalse, WriteMax, WriteValue };

// Which changes a link reacts to: user edits only, or any reason.
enum class Reason : std::uint8_t { UserEdit, Any };

// Label, short label and long label; one text gives all three.
struct Labels {
  Labels(const char* text) : Labels(std::string(text)) {}
  Labels(std::string text) : label(text), short_label(text), long_label(std::move(text)) {}
  Labels(std::string label_, std::string short_, std::string long_)
      : label(std::move(label_)), short_label(std::move(short_)), long_label(std::move(long_)) {}

  std::string label, short_label, long_label;
};

// What a row sets besides its name, labels and hint. A row with `mask` set is defined only
// when the tool mask has any of its bits; one with `shown_with` set is Secret and not fetched
// unless the tool mask has any of those bits.
struct Options {
  double increment = 1.0;          // sliders
  bool evaluate = true;            // EvaluateOnChange
  std::optional<bool> animates{};  // unset: the row kind's own default
  bool secret = false;
  Read read = Read::AtTime;
  Missing missing = Missing::Keep;
  double missing_value = 0.0;  // with Missing::WriteValue
  bool invert = false;         // switches: the flag is the negated parameter, and so its default
  std::uint32_t mask = 0;
  std::uint32_t shown_with = 0;
  bool enabled = true;  // index choices: the Enabled property at describe time
};

// A tool's group, and a row that starts a further group of the same table. Hint is the label
// unless given; `open` on, off or the host's; with `open_when_mask` set the group is open
// exactly when the default-on mask equals it. With `mask` set the group and its rows are
// defined only when the tool mask has any of its bits; with `shown_with` set the group is
// Secret unless the tool mask has any of those bits.
struct Group {
  std::string name;
  Labels labels;
  std::string hint = labels.label;
  std::optional<bool> open{};
  std::uint32_t open_when_mask = 0;
  std::uint32_t mask = 0;
  std::uint32_t shown_with = 0;
};

// Name, labels, hint and options: what every row holds.
struct RowBase {
  std::string name;
  Labels labels;
  std::string hint;
  Options options;
};

// A double slider over a value-and-range field of the State (a Cut, a RangedValue, a
// BoundedValue or bloom's thresholds): its default and range come from that field of the
// default State; a falling range is defined from its smaller to its larger bound. Over a
// plain float the range is given and the float gives the default. Animates keeps the OFX
// default.
struct Slider : RowBase {
  struct Bounds {
    double value, min, max;
  };
  struct Range {
    double min, max;
  };

  template <class Field>
  Slider(std::string name_, Labels labels_, std::string hint_, Field field, Options options_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_},
        write([field](State& s, double v) { value_of(field(s)) = static_cast<float>(v); }),
        bounds([field](const State& s) { return bounds_of(field(const_cast<State&>(s))); }) {}

  // Over a plain float of the State, which gives the default, with a fixed range.
  template <class Field>
  Slider(std::string name_, Labels labels_, std::string hint_, Field field, Range range, Options options_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_},
        write([field](State& s, double v) { field(s) = static_cast<float>(v); }),
        bounds([field, range](const State& s) {
          return Bounds{field(const_cast<State&>(s)), range.min, range.max};
        }) {}

  // Default and range from `bounds_`, the value stored by `write_`.
  Slider(std::string name_, Labels labels_, std::string hint_, std::function<Bounds(const State&)> bounds_,
         std::function<void(State&, double)> write_, Options options_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_}, write(std::move(write_)),
        bounds(std::move(bounds_)) {}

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

  std::function<void(State&, double)> write;
  std::function<Bounds(const State&)> bounds;
};

// An integer over a 32-bit field of the State (default from the default State, range as
// given) or over a RangedValue (default and range from it, truncated); without a field it
// drives nothing and is defined with default 0 and no range. Animates keeps the OFX default.
struct Integer : RowBase {
  struct Range {
    int min, max;
  };

  Integer(std::string name_, Labels labels_, std::string hint_, Options options_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_} {}

  template <class Field>
  Integer(std::string name_, Labels labels_, std::string hint_, Field field, std::optional<Range> range_,
          Options options_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_} {
    write = [field](State& s, int v) {
      auto& target = field(s);
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(target)>, RangedValue>) {
        target.value = static_cast<float>(v);
      } else {
        target = static_cast<std::remove_cvref_t<decltype(target)>>(v);
      }
    };
    initial = [field, range_](const State& s) -> std::pair<int, std::optional<Range>> {
      const auto& source = field(const_cast<State&>(s));
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(source)>, RangedValue>) {
        return {static_cast<int>(source.value),
                range_ ? range_ : Range{static_cast<int>(source.in_min), static_cast<int>(source.in_max)}};
      } else {
        return {static_cast<int>(source), range_};
      }
    };
  }

  // Null without a field.
  std::function<void(State&, int)> write;
  std::function<std::pair<int, std::optional<Range>>(const State&)> initial;
};

// An index-valued choice whose option i writes values[i] into an integer or enum field; an
// index outside the options writes values[0], and so does a missing parameter. Each option's
// text is also its label unless `option_labels` are given. Animates off unless the options
// turn it on.
struct IndexChoice : RowBase {
  template <class Field>
  IndexChoice(std::string name_, Labels labels_, std::string hint_, std::span<const std::string_view> names_,
              std::span<const std::int32_t> values_, Field field, Options options_ = {},
              std::span<const std::string_view> option_labels_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_}, names(names_), values(values_),
        option_labels(option_labels_), write([field](State& s, std::int32_t v) {
          auto& target = field(s);
          target = static_cast<std::remove_reference_t<decltype(target)>>(v);
        }),
        field_value([field](const State& s) { return static_cast<std::int32_t>(field(const_cast<State&>(s))); }) {}

  // The option whose value the field holds in `state`, else option 0.
  int index_in(const State& state) const;

  // A menu without options whose context fills it on the instance; it drives no field.
  IndexChoice(std::string name_, Labels labels_, std::string hint_, Options options_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_} {}

  std::span<const std::string_view> names;
  std::span<const std::int32_t> values;
  std::span<const std::string_view> option_labels;
  // Null without a field.
  std::function<void(State&, std::int32_t)> write;
  std::function<std::int32_t(const State&)> field_value;
};

// A boolean over a flag of the State, which gives its default; Animates off unless the
// options turn it on.
struct Switch : RowBase {
  template <class Field>
  Switch(std::string name_, Labels labels_, std::string hint_, Field field, Options options_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_},
        flag([field](State& s) -> bool& { return field(s); }) {}

  std::function<bool&(State&)> flag;
};

// A 2D position over two floats of the State, which give its default; plain values, no
// coordinate system and no host handle, read at the frame's time. Only the label is set.
struct Position : RowBase {
  template <class Field>
  Position(std::string name_, std::string label_, std::string hint_, Field field, Options options_ = {})
      : RowBase{std::move(name_), Labels(std::move(label_)), std::move(hint_), options_},
        coord([field](State& s) -> std::array<float, 2>& { return field(s); }) {}

  std::function<std::array<float, 2>&(State&)> coord;
};

// A string-valued choice defined through `define_choice_param` (Animates off, script name),
// with the given options and default, if any; it drives no field: its context reads it.
struct StrChoice : RowBase {
  struct Option {
    std::string id, label;
  };

  StrChoice(std::string name_, Labels labels_, std::string hint_, std::vector<Option> choices_ = {},
            std::optional<std::string> default_value_ = {}, Options options_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_}, choices(std::move(choices_)),
        default_value(std::move(default_value_)) {}

  std::vector<Option> choices;
  std::optional<std::string> default_value;
};

// A push button; it drives no field.
struct PushButton : RowBase {
  PushButton(std::string name_, Labels labels_, std::string hint_ = {}, Options options_ = {})
      : RowBase{std::move(name_), std::move(labels_), std::move(hint_), options_} {}
};

// A hidden persistent string: no labels or hint, Secret, Persistent, Animates off. It drives
// no field: its context reads and writes it.
struct HiddenString : RowBase {
  explicit HiddenString(std::string name_, std::string default_value_ = {}, Options options_ = {})
      : RowBase{std::move(name_), Labels(std::string()), {}, options_}, default_value(std::move(default_value_)) {}

  std::string default_value;
};

// How an Enabled switch takes its default: the tool's bit of the default-on mask OR the
// default State's flag; the whole default-on mask equal to `bit`; the flag alone; off.
enum class EnabledDefault : std::uint8_t { BitOrFlag, MaskEquals, FlagOnly, Off };

// What "Disable All Tools" does to an Enabled switch: sets the parameter off when present
// and writes the flag false, or nothing.
enum class Disable : std::uint8_t { SetOff, Nothing };

struct EnabledOptions {
  EnabledDefault rule = EnabledDefault::BitOrFlag;
  Disable disable = Disable::SetOff;
  Read read = Read::AtTime;
  Missing missing = Missing::Keep;
  Labels labels = "Enabled";
  std::optional<bool> animates = false;  // unset: the OFX default (on)
  std::uint32_t mask = 0;
};

// An Enabled switch over a tool flag; no hint. A table may hold several (film print's two).
struct Enabled {
  template <class Field>
  Enabled(std::string name_, std::uint32_t bit_, Field field, EnabledOptions options_ = {})
      : name(std::move(name_)), bit(bit_), options(std::move(options_)),
        flag([field](State& s) -> bool& { return field(s); }) {}

  std::string name;
  std::uint32_t bit;
  EnabledOptions options;
  std::function<bool&(State&)> flag;
};

using Row = std::variant<Slider, Integer, IndexChoice, Switch, Position, StrChoice, PushButton, HiddenString, Enabled,
                         Group>;

// Links that `changed_param` runs, in table order, on a change of a parameter of the table.

// Keeps sliders equal while the gang switch is on: a change of one member, read at the
// change's time, is set (plain value) on the others. `Copy::Unequal` sets only when every
// member exists and they are not all equal (a NaN is unequal to all); `Copy::Always` sets
// the members that exist. With `reset_on_gang`, switching the gang on sets every member to its
// default State value.
struct Gang {
  enum class Copy : std::uint8_t { Always, Unequal };
  std::string gang;
  std::vector<std::string> members;
  Copy copy = Copy::Always;
  bool reset_on_gang = false;
  Reason reason = Reason::UserEdit;
};

// Two switches that are never both on: a change of either, in either direction, sets the
// other off when it exists and is on (current values).
struct ExclusivePair {
  std::string first, second;
  Reason reason = Reason::UserEdit;
};

// A change of the Enabled row `enabled`, while `mask_mode` exists: the tool's flag and the
// Enabled property of `mask_mode` become the Enabled value at the change's time.
struct EnabledMaskMode {
  std::string enabled, mask_mode;
  Reason reason = Reason::Any;
};

// Two sliders with low <= high: when both exist and low > high at the change's time, a change
// of low sets high to low, a change of high sets low to high.
struct OrderedPair {
  std::string low, high;
  Reason reason = Reason::Any;
};

using Link = std::variant<Gang, ExclusivePair, EnabledMaskMode, OrderedPair>;

// One tool declared once: its group, its rows in definition order (a Group row starts a
// further group) and the links its `changed_param` runs.
struct ParamTable {
  Group group;
  std::vector<Row> rows;
  std::vector<Link> links{};
};

// Defines the page the tools' parameters are placed on.
OFX::PageParamDescriptor* define_page(OFX::ImageEffectDescriptor& descriptor, const std::string& name);

// The instance's parameter `name` as P (DoubleParam, Double2DParam, IntParam, BooleanParam,
// ChoiceParam, StrChoiceParam, StringParam, PushButtonParam); null when the instance lacks
// it. The one place that asks `paramExists` and fetches; the overlay and the shell use it too.
template <class P>
P* fetch_param(OFX::ImageEffect& effect, const std::string& name) {
  if (!effect.paramExists(name)) return nullptr;
  if constexpr (std::is_same_v<P, OFX::DoubleParam>) {
    return effect.fetchDoubleParam(name);
  } else if constexpr (std::is_same_v<P, OFX::Double2DParam>) {
    return effect.fetchDouble2DParam(name);
  } else if constexpr (std::is_same_v<P, OFX::IntParam>) {
    return effect.fetchIntParam(name);
  } else if constexpr (std::is_same_v<P, OFX::BooleanParam>) {
    return effect.fetchBooleanParam(name);
  } else if constexpr (std::is_same_v<P, OFX::ChoiceParam>) {
    return effect.fetchChoiceParam(name);
  } else if constexpr (std::is_same_v<P, OFX::StrChoiceParam>) {
    return effect.fetchStrChoiceParam(name);
  } else if constexpr (std::is_same_v<P, OFX::StringParam>) {
    return effect.fetchStringParam(name);
  } else {
    static_assert(std::is_same_v<P, OFX::PushButtonParam>);
    return effect.fetchPushButtonParam(name);
  }
}

// A context that runs a table: `describe` defines each row the tool mask selects, the
// constructor fetches each row the instance has, `update_state` writes each row's field,
// `disable` takes the Enabled rows, `changed_param` runs the links. It is the only code that
// asks `paramExists`, fetches or defines.
class TableContext : public EffectContext {
 public:
  TableContext(const ParamTable& table, std::int32_t tool_mask, std::int32_t default_on_mask,
               std::shared_ptr<platform::User> container, OFX::ImageEffect* effect);

  void describe(OFX::PageParamDescriptor& page, OFX::ImageEffectDescriptor& descriptor,
                OFX::ContextEnum context) override;
  State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
  State update_state(State state, const OFX::RenderArguments& args) override;

 protected:
  // What `update_state` does, for the rows whose name `only` accepts (preset tools write
  // their live rows over a preset's record).
  State update_rows(State state, const OFX::RenderArguments& args,
                    const std::function<bool(std::string_view name)>& only) const;
  // Whether the instance has the row named `name`.
  bool fetched(std::string_view name) const;
  // The instance's handle of the row named `name` as its kind's parameter class (DoubleParam,
  // IntParam, ChoiceParam, BooleanParam, Double2DParam, StrChoiceParam, PushButtonParam,
  // StringParam); null when the instance lacks it or the table has no such row.
  template <class P>
  P* param(std::string_view name) const {
    return static_cast<P*>(handle(name));
  }

  const ParamTable& table_;

 private:
  // The index of the row named `name`; the row count when there is none.
  std::size_t index_of(std::string_view name) const;
  OFX::Param* handle(std::string_view name) const;
  template <class Kind>
  const Kind* row(std::string_view name) const;
  bool defines(std::uint32_t mask) const { return mask == 0 || (tool_bits() & mask) != 0; }
  bool hidden(std::uint32_t shown_with) const { return shown_with != 0 && (tool_bits() & shown_with) == 0; }
  void run_link(State& state, const OFX::InstanceChangedArgs& args, const std::string& name, const Link& link);

  // The instance's handle of each row (null when missing, for groups and in a describer).
  std::vector<OFX::Param*> handles_;
};

}  // namespace vantrell::ofx
