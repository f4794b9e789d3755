#include "tools/ofxhost/param.h"

#include <cmath>
#include <iterator>

#include "tools/ofxhost/property_definitions.h"

namespace vantrell::ofxhost {

std::optional<ParamKind> param_kind(const std::string& type) {
  static const std::map<std::string, ParamKind> kinds = {
      {kOfxParamTypeInteger, {ValueKind::Integer, 1, false}},
      {kOfxParamTypeDouble, {ValueKind::Double, 1, false}},
      {kOfxParamTypeBoolean, {ValueKind::Integer, 1, true}},
      {kOfxParamTypeChoice, {ValueKind::Integer, 1, true}},
      {kOfxParamTypeStrChoice, {ValueKind::Text, 1, true}},
      {kOfxParamTypeRGBA, {ValueKind::Double, 4, false}},
      {kOfxParamTypeRGB, {ValueKind::Double, 3, false}},
      {kOfxParamTypeDouble2D, {ValueKind::Double, 2, false}},
      {kOfxParamTypeInteger2D, {ValueKind::Integer, 2, false}},
      {kOfxParamTypeDouble3D, {ValueKind::Double, 3, false}},
      {kOfxParamTypeInteger3D, {ValueKind::Integer, 3, false}},
      {kOfxParamTypeString, {ValueKind::Text, 1, true}},
      {kOfxParamTypeCustom, {ValueKind::Text, 1, true}},
      {kOfxParamTypeGroup, {ValueKind::None, 0, false}},
      {kOfxParamTypePage, {ValueKind::None, 0, false}},
      {kOfxParamTypePushButton, {ValueKind::None, 0, false}},
  };
  auto found = kinds.find(type);
  if (found == kinds.end()) return std::nullopt;
  return found->second;
}

Param::Param(ParamSet& owner, std::string name, std::string type, ParamKind kind)
    : owner_(owner), name_(std::move(name)), type_(std::move(type)), kind_(kind) {
  define_param_properties(properties_, type_, name_, kind_);
  constant_ = default_value();
}

ParamValue Param::default_value() const {
  ParamValue value;
  switch (kind_.value) {
    case ValueKind::Integer:
      for (int v : properties_.ints(kOfxParamPropDefault)) value.numbers.push_back(v);
      break;
    case ValueKind::Double:
      value.numbers = properties_.doubles(kOfxParamPropDefault);
      break;
    case ValueKind::Text:
      value.text = properties_.get_string(kOfxParamPropDefault);
      break;
    case ValueKind::None:
      break;
  }
  return value;
}

const std::string& Param::text_at(double time) const {
  if (keys_.empty()) return constant_.text;
  auto after = keys_.upper_bound(time);
  return after == keys_.begin() ? after->second.text : std::prev(after)->second.text;
}

ParamValue Param::value_at(double time) const {
  if (keys_.empty()) return constant_;
  auto after = keys_.upper_bound(time);
  if (after == keys_.begin()) return after->second;
  auto before = std::prev(after);
  if (after == keys_.end() || kind_.steps) return before->second;
  const double t = (time - before->first) / (after->first - before->first);
  ParamValue value = before->second;
  for (size_t i = 0; i < value.numbers.size(); ++i) {
    value.numbers[i] += t * (after->second.numbers[i] - before->second.numbers[i]);
    if (kind_.value == ValueKind::Integer) value.numbers[i] = std::round(value.numbers[i]);
  }
  return value;
}

void Param::set_value(ParamValue value) {
  if (keys_.empty()) {
    constant_ = std::move(value);
  } else {
    keys_[owner_.time()] = std::move(value);
  }
}

void Param::set_value_at(double time, ParamValue value) {
  if (properties_.has(kOfxParamPropAnimates) && properties_.get_int(kOfxParamPropAnimates) != 0) {
    keys_[time] = std::move(value);
    keys_changed();
  } else {
    constant_ = std::move(value);
  }
}

bool Param::delete_key(double time) {
  if (keys_.erase(time) == 0) return false;
  keys_changed();
  return true;
}

void Param::delete_all_keys() {
  if (keys_.empty()) return;
  constant_ = value_at(owner_.time());
  keys_.clear();
  keys_changed();
}

void Param::keys_changed() {
  if (properties_.has(kOfxParamPropIsAnimating)) {
    properties_.set_value(kOfxParamPropIsAnimating, std::vector<int>{keys_.empty() ? 0 : 1});
  }
}

std::optional<int> Param::key_index(double time, int direction) const {
  int index = 0;
  std::optional<int> found;
  for (const auto& [key_time, value] : keys_) {
    if ((direction == 0 && key_time == time) || (direction > 0 && key_time > time && !found)) {
      return index;
    }
    if (direction < 0 && key_time < time) found = index;
    ++index;
  }
  return direction < 0 ? found : std::nullopt;
}

std::vector<double> Param::derivative(double time) const {
  std::vector<double> slope(kind_.dimensions, 0.0);
  auto after = keys_.upper_bound(time);
  if (after == keys_.begin() || after == keys_.end()) return slope;
  auto before = std::prev(after);
  for (int i = 0; i < kind_.dimensions; ++i) {
    slope[i] = (after->second.numbers[i] - before->second.numbers[i]) / (after->first - before->first);
  }
  return slope;
}

std::vector<double> Param::integral(double from, double to) const {
  // The curve is piecewise linear between keys, so the trapezoid rule over the keys inside
  // the interval and its two ends is exact.
  std::vector<double> times{from};
  for (const auto& entry : keys_) {
    if (entry.first > from && entry.first < to) times.push_back(entry.first);
  }
  times.push_back(to);
  std::vector<double> sum(kind_.dimensions, 0.0);
  for (size_t k = 1; k < times.size(); ++k) {
    const ParamValue a = value_at(times[k - 1]);
    const ParamValue b = value_at(times[k]);
    for (int i = 0; i < kind_.dimensions; ++i) {
      sum[i] += 0.5 * (a.numbers[i] + b.numbers[i]) * (times[k] - times[k - 1]);
    }
  }
  return sum;
}

void Param::copy_from(const Param& other, double offset, const OfxRangeD* range) {
  constant_ = other.constant_;
  keys_.clear();
  for (const auto& [time, value] : other.keys_) {
    if (range == nullptr || (time >= range->min && time <= range->max)) keys_[time + offset] = value;
  }
  keys_changed();
}

ParamSet::ParamSet() { define_param_set_properties(properties_); }

nonstd::expected<Param*, OfxStatus> ParamSet::define(const std::string& type, const std::string& name) {
  if (find(name) != nullptr) return nonstd::make_unexpected(kOfxStatErrExists);
  const auto kind = param_kind(type);
  if (!kind) return nonstd::make_unexpected(kOfxStatErrUnsupported);
  params_.push_back(std::make_unique<Param>(*this, name, type, *kind));
  return params_.back().get();
}

void ParamSet::instantiate_from(const ParamSet& descriptor) {
  is_instance_ = true;
  for (const auto& source : descriptor.params_) {
    auto param = std::make_unique<Param>(*this, source->name(), source->type(), source->kind());
    param->properties() = source->properties();
    param->properties().set_value(kOfxPropType, std::vector<std::string>{kOfxTypeParameterInstance});
    param->set_value(param->default_value());
    params_.push_back(std::move(param));
  }
}

Param* ParamSet::find(const std::string& name) {
  for (const auto& param : params_) {
    if (param->name() == name) return param.get();
  }
  return nullptr;
}

OfxStatus ParamSet::edit_begin(const std::string& name) {
  if (open_edit_) return kOfxStatFailed;
  open_edit_ = name;
  return kOfxStatOK;
}

OfxStatus ParamSet::edit_end() {
  if (!open_edit_) return kOfxStatFailed;
  edit_history_.push_back(*open_edit_);
  open_edit_.reset();
  return kOfxStatOK;
}

}  // namespace vantrell::ofxhost
