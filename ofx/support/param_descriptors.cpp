/*
 * Writes the description of each parameter into the host's property set for it. The setters keep
 * no copy: each turns its arguments into one or more named OFX properties, with booleans as the
 * integers 0 and 1 and enums as the API's strings. Parameters refer to one another by name, as
 * with a group parent or a page child. Option lists grow by appending, and their counts are read
 * back from the properties.
 */
#include "ofx/support/param_descriptors.h"

#include "ofx/api/ofx_param.h"

namespace OFX {
namespace {

// The switch has no default label, so a compiler can warn when an enumerator is added without a
// case; a value outside the enum ends up as plain.
const char* doubleTypeName(DoubleTypeEnum type) {
  switch (type) {
    case eDoubleTypePlain: return kOfxParamDoubleTypePlain;
    case eDoubleTypeAngle: return kOfxParamDoubleTypeAngle;
    case eDoubleTypeScale: return kOfxParamDoubleTypeScale;
    case eDoubleTypeTime: return kOfxParamDoubleTypeTime;
    case eDoubleTypeAbsoluteTime: return kOfxParamDoubleTypeAbsoluteTime;
    case eDoubleTypeX: return kOfxParamDoubleTypeX;
    case eDoubleTypeXAbsolute: return kOfxParamDoubleTypeXAbsolute;
    case eDoubleTypeY: return kOfxParamDoubleTypeY;
    case eDoubleTypeYAbsolute: return kOfxParamDoubleTypeYAbsolute;
    case eDoubleTypeXY: return kOfxParamDoubleTypeXY;
    case eDoubleTypeXYAbsolute: return kOfxParamDoubleTypeXYAbsolute;
  }
  return kOfxParamDoubleTypePlain;
}

// The two overloads differ only in the number type, which selects double or int properties. Both
// bounds of a call must have the same type, or the overload is ambiguous.
void setMinMax(const PropertySet& properties, const char* min, const char* max, double low, double high) {
  properties.setDouble(min, low);
  properties.setDouble(max, high);
}

void setMinMax(const PropertySet& properties, const char* min, const char* max, int low, int high) {
  properties.setInt(min, low);
  properties.setInt(max, high);
}

}  // namespace

ParamDescriptor::ParamDescriptor(std::string name, OfxPropertySetHandle properties)
    : name_(std::move(name)), properties_(properties) {}

void ParamDescriptor::setLabel(const std::string& label) { properties_.setString(kOfxPropLabel, label); }

void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                const std::string& longLabel) {
  properties_.setString(kOfxPropLabel, label);
  properties_.setString(kOfxPropShortLabel, shortLabel);
  properties_.setString(kOfxPropLongLabel, longLabel);
}

void ParamDescriptor::setHint(const std::string& hint) { properties_.setString(kOfxParamPropHint, hint); }

void ParamDescriptor::setScriptName(const std::string& scriptName) {
  properties_.setString(kOfxParamPropScriptName, scriptName);
}

void ParamDescriptor::setIsSecret(bool secret) { properties_.setInt(kOfxParamPropSecret, secret ? 1 : 0); }

void ParamDescriptor::setEnabled(bool enabled) { properties_.setInt(kOfxParamPropEnabled, enabled ? 1 : 0); }

// Only the group's name is stored, so the group descriptor is not referred to after the call.
void ParamDescriptor::setParent(const GroupParamDescriptor& group) {
  properties_.setString(kOfxParamPropParent, group.getName());
}

void ParamDescriptor::setEvaluateOnChange(bool evaluate) {
  properties_.setInt(kOfxParamPropEvaluateOnChange, evaluate ? 1 : 0);
}

void ValueParamDescriptor::setAnimates(bool animates) { properties_.setInt(kOfxParamPropAnimates, animates ? 1 : 0); }

void ValueParamDescriptor::setIsPersistent(bool persistent) {
  // The spelling of the constant is the OFX API's own.
  properties_.setInt(kOfxParamPropPersistant, persistent ? 1 : 0);
}

void DoubleParamDescriptor::setDefault(double value) { properties_.setDouble(kOfxParamPropDefault, value); }

// The bounds are written as given, with no check of their order, and the display range is a
// separate pair that this leaves alone.
void DoubleParamDescriptor::setRange(double min, double max) {
  setMinMax(properties_, kOfxParamPropMin, kOfxParamPropMax, min, max);
}

void DoubleParamDescriptor::setDisplayRange(double min, double max) {
  setMinMax(properties_, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax, min, max);
}

void DoubleParamDescriptor::setIncrement(double increment) {
  properties_.setDouble(kOfxParamPropIncrement, increment);
}

void DoubleParamDescriptor::setDoubleType(DoubleTypeEnum type) {
  properties_.setString(kOfxParamPropDoubleType, doubleTypeName(type));
}

// One property of dimension two holds the default: x at index 0, y at index 1.
void Double2DParamDescriptor::setDefault(double x, double y) {
  properties_.setDouble(kOfxParamPropDefault, x, 0);
  properties_.setDouble(kOfxParamPropDefault, y, 1);
}

void Double2DParamDescriptor::setDoubleType(DoubleTypeEnum type) {
  properties_.setString(kOfxParamPropDoubleType, doubleTypeName(type));
}

void Double2DParamDescriptor::setDefaultCoordinateSystem(DefaultCoordinateSystemEnum system) {
  // Any value other than eCoordinatesNormalised selects canonical coordinates.
  properties_.setString(kOfxParamPropDefaultCoordinateSystem, system == eCoordinatesNormalised
                                                                   ? kOfxParamCoordinatesNormalised
                                                                   : kOfxParamCoordinatesCanonical);
}

bool Double2DParamDescriptor::getHostHasNativeOverlayHandle() const {
  // A host that does not know the property counts as having no handle of its own.
  return properties_.getIntOr(kOfxParamPropHasHostOverlayHandle, 0) != 0;
}

void Double2DParamDescriptor::setUseHostNativeOverlayHandle(bool use) {
  properties_.setInt(kOfxParamPropUseHostOverlayHandle, use ? 1 : 0);
}

void IntParamDescriptor::setDefault(int value) { properties_.setInt(kOfxParamPropDefault, value); }

void IntParamDescriptor::setRange(int min, int max) {
  setMinMax(properties_, kOfxParamPropMin, kOfxParamPropMax, min, max);
}

void IntParamDescriptor::setDisplayRange(int min, int max) {
  setMinMax(properties_, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax, min, max);
}

void BooleanParamDescriptor::setDefault(bool value) { properties_.setInt(kOfxParamPropDefault, value ? 1 : 0); }

// The index is not compared with the options, so the default may be set before they are appended.
void ChoiceParamDescriptor::setDefault(int index) { properties_.setInt(kOfxParamPropDefault, index); }

// With the hint "Speed", appending "A" with "fast" and then "B" with "slow" gives "Speed", a blank
// line, "A: fast" and "B: slow" on lines of their own. The text is rebuilt from the property each
// time, so call setHint before the first option; a later call replaces the list gathered so far.
void ChoiceParamDescriptor::appendOption(const std::string& option, const std::string& hint) {
  properties_.appendString(kOfxParamPropChoiceOption, option);
  // An option without a hint is still added as a choice, but gets no line in the text and leaves
  // the flag unchanged.
  if (hint.empty()) return;
  std::string text = properties_.getString(kOfxParamPropHint);
  // An empty hint gets no separator, so the first option's line then opens the text.
  if (!text.empty()) text += hintListsOptions_ ? "\n" : "\n\n";
  text += option + ": " + hint;
  properties_.setString(kOfxParamPropHint, text);
  // Set only once a line is written, so the blank line appears before the first listed option even
  // if options without hints came earlier.
  hintListsOptions_ = true;
}

int ChoiceParamDescriptor::getNOptions() const { return properties_.getDimension(kOfxParamPropChoiceOption); }

void StrChoiceParamDescriptor::setDefault(const std::string& value) {
  properties_.setString(kOfxParamPropDefault, value);
}

// Identifiers and labels are two parallel lists matched by index, so an option must be added to
// both in the same call. The parameter's value is the identifier; the label is what stands for it
// in the option list.
void StrChoiceParamDescriptor::appendOption(const std::string& value, const std::string& label) {
  properties_.appendString(kOfxParamPropChoiceEnum, value);
  properties_.appendString(kOfxParamPropChoiceOption, label);
}

// Counts the identifiers, whereas the index-valued choice counts its option labels.
int StrChoiceParamDescriptor::getNOptions() const { return properties_.getDimension(kOfxParamPropChoiceEnum); }

void StringParamDescriptor::setDefault(const std::string& value) {
  properties_.setString(kOfxParamPropDefault, value);
}

void GroupParamDescriptor::setOpen(bool open) { properties_.setInt(kOfxParamPropGroupOpen, open ? 1 : 0); }

// The page stores names in call order, so the sequence of calls sets the layout.
void PageParamDescriptor::addChild(const ParamDescriptor& param) {
  properties_.appendString(kOfxParamPropPageChild, param.getName());
}

}  // namespace OFX
