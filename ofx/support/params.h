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

class DoubleParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  double getValue() const;
  double getValueAtTime(double time) const;
  void setValue(double value);
  void setValueAtTime(double time, double value);
  // The instance's own default, which "reset to default" restores.
  void setDefault(double value);
  double getDefault() const;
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

class IntParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  int getValue() const;
  int getValueAtTime(double time) const;
  void setValue(int value);
  void setValueAtTime(double time, int value);
  void setDefault(int value);
  int getDefault() const;
};

class BooleanParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  bool getValue() const;
  bool getValueAtTime(double time) const;
  void setValue(bool value);
  void setValueAtTime(double time, bool value);
  void setDefault(bool value);
  bool getDefault() const;
};

// An index-valued choice; its options can be rebuilt on the instance.
class ChoiceParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  int getValue() const;
  int getValueAtTime(double time) const;
  void setValue(int index);
  void setDefault(int index);
  int getDefault() const;

  int getNOptions() const;
  void resetOptions();
  void appendOption(const std::string& option);
  // Renames option `index`.
  void setOption(int index, const std::string& option);
  std::string getOption(int index) const;
};

// A string-valued choice: the value is the identifier of the chosen option.
class StrChoiceParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  std::string getValue() const;
  std::string getValueAtTime(double time) const;
  void setValue(const std::string& value);
  void setDefault(const std::string& value);
  std::string getDefault() const;

  int getNOptions() const;
  // Clears option identifiers and labels.
  void resetOptions();
  void appendOption(const std::string& value, const std::string& label);
  // Relabels option `index`; its identifier stays.
  void setOption(int index, const std::string& label);
  std::string getOption(int index) const;
  std::string getOptionEnum(int index) const;
};

class StringParam : public ValueParam {
 public:
  using ValueParam::ValueParam;
  std::string getValue() const;
  std::string getValueAtTime(double time) const;
  void setValue(const std::string& value);
  void setDefault(const std::string& value);
};

class PushButtonParam : public Param {
 public:
  using Param::Param;
};

}  // namespace OFX
