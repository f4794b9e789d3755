#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/expected.h"
#include "ofx/api/ofx_param.h"
#include "tools/ofxhost/property_set.h"

namespace vantrell::ofxhost {

enum class ValueKind { None, Integer, Double, Text };

// How a parameter type holds its value: the value kind, the number of dimensions, and
// whether animation steps from key to key instead of interpolating linearly.
struct ParamKind {
  ValueKind value = ValueKind::None;
  int dimensions = 0;
  bool steps = false;
};

// The kind of a parameter type name, or nothing for a type the host does not know.
std::optional<ParamKind> param_kind(const std::string& type);

// One parameter value: numbers (integer kinds hold whole numbers) or a text.
struct ParamValue {
  std::vector<double> numbers;
  std::string text;
  friend bool operator==(const ParamValue&, const ParamValue&) = default;
};

class ParamSet;

// A parameter descriptor or instance behind an OfxParamHandle: its properties, its value
// and its keyframes.
class Param : public HandleTag<0x5041524d> {
 public:
  Param(ParamSet& owner, std::string name, std::string type, ParamKind kind);

  const std::string& name() const { return name_; }
  const std::string& type() const { return type_; }
  const ParamKind& kind() const { return kind_; }
  ParamSet& owner() { return owner_; }
  const ParamSet& owner() const { return owner_; }
  PropertySet& properties() { return properties_; }
  const PropertySet& properties() const { return properties_; }
  OfxParamHandle handle() { return reinterpret_cast<OfxParamHandle>(this); }

  // The value of kOfxParamPropDefault.
  ParamValue default_value() const;
  ParamValue value_at(double time) const;
  // The stored text in force at the time (text kinds), which lives until the next change.
  const std::string& text_at(double time) const;
  // Sets the value: a key at the parameter set's time when the parameter has keys, else the
  // constant value.
  void set_value(ParamValue value);
  // Sets a key at the time when the parameter animates, else the constant value.
  void set_value_at(double time, ParamValue value);

  const std::map<double, ParamValue>& keys() const { return keys_; }
  bool delete_key(double time);
  void delete_all_keys();
  // The index of the key at the time (direction 0), the last before it (-1) or the first
  // after it (+1).
  std::optional<int> key_index(double time, int direction) const;
  // Derivative and integral of each dimension of a double parameter's curve.
  std::vector<double> derivative(double time) const;
  std::vector<double> integral(double from, double to) const;
  // Copies value and keys of a parameter of the same type, keys shifted by the offset and
  // limited to the range when one is given.
  void copy_from(const Param& other, double offset, const OfxRangeD* range);

 private:
  void keys_changed();

  ParamSet& owner_;
  std::string name_;
  std::string type_;
  ParamKind kind_;
  PropertySet properties_;
  ParamValue constant_;
  std::map<double, ParamValue> keys_;
};

// The parameter set of an effect descriptor or instance, in definition order.
class ParamSet : public HandleTag<0x50534554> {
 public:
  ParamSet();
  ParamSet(const ParamSet&) = delete;
  ParamSet& operator=(const ParamSet&) = delete;

  // kOfxStatErrExists for a taken name, kOfxStatErrUnsupported for an unknown type.
  nonstd::expected<Param*, OfxStatus> define(const std::string& type, const std::string& name);
  // Copies every parameter of a descriptor, each value set to its default.
  void instantiate_from(const ParamSet& descriptor);
  Param* find(const std::string& name);
  const std::vector<std::unique_ptr<Param>>& params() const { return params_; }
  PropertySet& properties() { return properties_; }
  OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }

  bool is_instance() const { return is_instance_; }
  double time() const { return time_; }
  void set_time(double time) { time_ = time; }

  // Edit blocks (the host's undo groups): one may be open at a time.
  OfxStatus edit_begin(const std::string& name);
  OfxStatus edit_end();
  const std::optional<std::string>& open_edit() const { return open_edit_; }
  // Names of the closed edit blocks, oldest first.
  const std::vector<std::string>& edit_history() const { return edit_history_; }

  // Called after the plug-in set a value on an instance parameter.
  std::function<void(Param&)> on_plugin_change;

 private:
  PropertySet properties_;
  std::vector<std::unique_ptr<Param>> params_;
  bool is_instance_ = false;
  double time_ = 0.0;
  std::optional<std::string> open_edit_;
  std::vector<std::string> edit_history_;
};

}  // namespace vantrell::ofxhost
