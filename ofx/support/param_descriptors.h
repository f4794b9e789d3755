#pragma once

#include <string>

#include "ofx/support/property_set.h"

namespace OFX {

enum DoubleTypeEnum {
  eDoubleTypePlain,
  eDoubleTypeAngle,
  eDoubleTypeScale,
  eDoubleTypeTime,
  eDoubleTypeAbsoluteTime,
  eDoubleTypeX,
  eDoubleTypeXAbsolute,
  eDoubleTypeY,
  eDoubleTypeYAbsolute,
  eDoubleTypeXY,
  eDoubleTypeXYAbsolute,
};

enum DefaultCoordinateSystemEnum { eCoordinatesCanonical, eCoordinatesNormalised };

class GroupParamDescriptor;

// A parameter being described: a name and the host's property set for it.
class ParamDescriptor {
 public:
  ParamDescriptor(std::string name, OfxPropertySetHandle properties);
  virtual ~ParamDescriptor() = default;
  ParamDescriptor(const ParamDescriptor&) = delete;
  ParamDescriptor& operator=(const ParamDescriptor&) = delete;

  const std::string& getName() const { return name_; }
  const PropertySet& getPropertySet() const { return properties_; }

  void setLabel(const std::string& label);
  void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
  void setHint(const std::string& hint);
  void setScriptName(const std::string& scriptName);
  void setIsSecret(bool secret);
  void setEnabled(bool enabled);
  void setParent(const GroupParamDescriptor& group);
  void setEvaluateOnChange(bool evaluate);

 protected:
  std::string name_;
  PropertySet properties_;
};

// A parameter that holds a value.
class ValueParamDescriptor : public ParamDescriptor {
 public:
  using ParamDescriptor::ParamDescriptor;
  void setAnimates(bool animates);
  void setIsPersistent(bool persistent);
};

class DoubleParamDescriptor : public ValueParamDescriptor {
 public:
  using ValueParamDescriptor::ValueParamDescriptor;
  void setDefault(double value);
  void setRange(double min, double max);
  void setDisplayRange(double min, double max);
  void setIncrement(double increment);
  void setDoubleType(DoubleTypeEnum type);
};

class Double2DParamDescriptor : public ValueParamDescriptor {
 public:
  using ValueParamDescriptor::ValueParamDescriptor;
  void setDefault(double x, double y);
  void setDoubleType(DoubleTypeEnum type);
  void setDefaultCoordinateSystem(DefaultCoordinateSystemEnum system);
  // Whether the host draws its own handle for this parameter, and the request to use it.
  bool getHostHasNativeOverlayHandle() const;
  void setUseHostNativeOverlayHandle(bool use);
};

class IntParamDescriptor : public ValueParamDescriptor {
 public:
  using ValueParamDescriptor::ValueParamDescriptor;
  void setDefault(int value);
  void setRange(int min, int max);
  void setDisplayRange(int min, int max);
};

class BooleanParamDescriptor : public ValueParamDescriptor {
 public:
  using ValueParamDescriptor::ValueParamDescriptor;
  void setDefault(bool value);
};

// An index-valued choice: the value is the index of the chosen option.
class ChoiceParamDescriptor : public ValueParamDescriptor {
 public:
  using ValueParamDescriptor::ValueParamDescriptor;
  void setDefault(int index);
  // Appends an option. A non-empty hint also extends the parameter's hint: a blank line
  // before the first such option, then one line "<option>: <hint>" per option.
  void appendOption(const std::string& option, const std::string& hint = "");
  int getNOptions() const;

 private:
  bool hintListsOptions_ = false;
};

// A string-valued choice: the value is the identifier (enum) of the chosen option.
class StrChoiceParamDescriptor : public ValueParamDescriptor {
 public:
  using ValueParamDescriptor::ValueParamDescriptor;
  void setDefault(const std::string& value);
  void appendOption(const std::string& value, const std::string& label);
  int getNOptions() const;
};

class StringParamDescriptor : public ValueParamDescriptor {
 public:
  using ValueParamDescriptor::ValueParamDescriptor;
  void setDefault(const std::string& value);
};

class PushButtonParamDescriptor : public ParamDescriptor {
 public:
  using ParamDescriptor::ParamDescriptor;
};

class GroupParamDescriptor : public ParamDescriptor {
 public:
  using ParamDescriptor::ParamDescriptor;
  void setOpen(bool open);
};

class PageParamDescriptor : public ParamDescriptor {
 public:
  using ParamDescriptor::ParamDescriptor;
  // Appends the parameter to the page's children, in the order shown.
  void addChild(const ParamDescriptor& param);
};

}  // namespace OFX
