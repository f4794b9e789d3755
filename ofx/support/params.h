#pragma once

#include <string>

#include "ofx/api/ofx_param.h"
#include "ofx/support/property_set.h"

namespace OFX {

// A parameter of an effect instance. Reads and writes go through the parameter suite and
// raise as checkStatus does.
class Param {
 public:
  Param(std::string name, OfxParamHandle handle, OfxPropertySetHandle properties);
  virtual ~Param() = default;
  Param(const Param&) = delete;
  Param& operator=(const Param&) = delete;

  const std::string& getName() const { return name_; }
  OfxParamHandle getHandle() const { return handle_; }
  const PropertySet& getPropertySet() const { return properties_; }

  std::string getHint() const;
  void setHint(const std::string& hint);
  bool getIsSecret() const;
  void setIsSecret(bool secret);
  bool getIsEnable() const;
  void setEnabled(bool enabled);

 protected:
  std::string name_;
  OfxParamHandle handle_;
  PropertySet properties_;
};

// A parameter that holds a value and may be animated.
class ValueParam : public Param {
 public:
  using Param::Param;
  unsigned int getNumKeys() const;
  bool getIsAnimating() const;
  void deleteAllKeys();
};

// A parameter of one number; the suite carries bool and int values as int.
template <class T>
class NumberParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  T getValue() const;
  T getValueAtTime(double time) const;
  void setValue(T value);
  void setValueAtTime(double time, T value);
  // The instance's own default, which "reset to default" restores.
  void setDefault(T value);
  T getDefault() const;
};

extern template class NumberParam<double>;
extern template class NumberParam<int>;
extern template class NumberParam<bool>;

class DoubleParam : public NumberParam<double> {
 public:
  using NumberParam::NumberParam;
};

class Double2DParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  OfxPointD getValue() const;
  OfxPointD getValueAtTime(double time) const;
  void setValue(double x, double y);
  void setValueAtTime(double time, double x, double y);
  void setDefault(double x, double y);
  bool getHostHasNativeOverlayHandle() const;
};

class IntParam : public NumberParam<int> {
 public:
  using NumberParam::NumberParam;
};

class BooleanParam : public NumberParam<bool> {
 public:
  using NumberParam::NumberParam;
};

// An index-valued choice; its options can be rebuilt on the instance.
class ChoiceParam : public NumberParam<int> {
 public:
  using NumberParam::NumberParam;
  int getNOptions() const;
  void resetOptions();
  void appendOption(const std::string& option);
  // Renames option `index`.
  void setOption(int index, const std::string& option);
  std::string getOption(int index) const;
};

// A parameter whose value is a text.
class TextParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  std::string getValue() const;
  std::string getValueAtTime(double time) const;
  void setValue(const std::string& value);
  void setDefault(const std::string& value);
  std::string getDefault() const;
};

// A string-valued choice: the value is the identifier of the chosen option.
class StrChoiceParam : public TextParam {
 public:
  using TextParam::TextParam;
  int getNOptions() const;
  // Clears option identifiers and labels.
  void resetOptions();
  void appendOption(const std::string& value, const std::string& label);
  // Relabels option `index`; its identifier stays.
  void setOption(int index, const std::string& label);
  std::string getOption(int index) const;
  std::string getOptionEnum(int index) const;
};

class StringParam : public TextParam {
 public:
  using TextParam::TextParam;
};

class PushButtonParam : public Param {
 public:
  using Param::Param;
};

}  // namespace OFX
