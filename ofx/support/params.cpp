/*
 * Reads and writes the values, defaults, options and flags of parameters on an effect instance.
 * Two routes lead to the host: values and keys go through the parameter suite by parameter handle,
 * while hints, flags, defaults and choice options are entries in the parameter's property set. The
 * small templates at the top wrap the variadic suite calls and turn a failed status into a raise;
 * the classes below choose the types that pass through them. Parameter values are not cached, so
 * each read asks the host again.
 */
#include "ofx/support/params.h"

#include <type_traits>

#include "ofx/support/exceptions.h"
#include "ofx/support/suites.h"

namespace OFX {
namespace {

// Raises HostInadequate when the host has no parameter suite, so the calls below never go through
// a null suite.
const OfxParameterSuiteV1& suite() { return Private::parameterSuite(); }

// The variadic suite calls: one int*, double* or char** per dimension for the getters, one
// int, double or const char* per dimension for the setters.
template <class... Out>
void getNow(OfxParamHandle handle, Out*... out) {
  // The compiler cannot check these arguments against the parameter's type, so the caller must
  // pass the exact pointer types and the right number of them.
  checkStatus(suite().paramGetValue(handle, out...));
}

template <class... Out>
void getAt(OfxParamHandle handle, double time, Out*... out) {
  checkStatus(suite().paramGetValueAtTime(handle, time, out...));
}

template <class... In>
void setNow(OfxParamHandle handle, In... in) {
  // Numbers travel by value here, but a std::string cannot go through a C variadic call and must
  // be reduced to const char* first.
  checkStatus(suite().paramSetValue(handle, in...));
}

template <class... In>
void setAt(OfxParamHandle handle, double time, In... in) {
  checkStatus(suite().paramSetValueAtTime(handle, time, in...));
}

// Building a std::string from a null pointer is undefined, so a null text becomes an empty one.
std::string text(const char* value) { return value != nullptr ? value : ""; }

std::string textNow(OfxParamHandle handle) {
  // The host hands back a pointer to text it owns; returning a std::string copy frees the caller
  // from how long that storage lives.
  char* value = nullptr;
  getNow(handle, &value);
  return text(value);
}

std::string textAt(OfxParamHandle handle, double time) {
  char* value = nullptr;
  getAt(handle, time, &value);
  return text(value);
}

// Renaming never appends: an index past the last option is refused.
void setOptionText(const PropertySet& properties, const char* options, int index, const std::string& text) {
  // With three options, 0 to 2 pass while -1 and 3 raise. Index 3 is the place where appendString
  // would add an entry, so it must not reach setString.
  if (index < 0 || index >= properties.getDimension(options)) throw Exception::Suite(kOfxStatErrBadIndex);
  // The text goes to the label property, whichever property supplied the count.
  properties.setString(kOfxParamPropChoiceOption, text, index);
}

// The suite's value type for a number parameter's type.
template <class T>
using Carried = std::conditional_t<std::is_same_v<T, double>, double, int>;

}  // namespace

// Both handles are only borrowed: destroying the wrapper releases nothing in the host.
Param::Param(std::string name, OfxParamHandle handle, OfxPropertySetHandle properties)
    : name_(std::move(name)), handle_(handle), properties_(properties) {}

std::string Param::getHint() const { return properties_.getString(kOfxParamPropHint); }
void Param::setHint(const std::string& hint) { properties_.setString(kOfxParamPropHint, hint); }
// Flags cross as int: any nonzero value reads as true, and the setters send exactly 1 or 0.
bool Param::getIsSecret() const { return properties_.getInt(kOfxParamPropSecret) != 0; }
void Param::setIsSecret(bool secret) { properties_.setInt(kOfxParamPropSecret, secret ? 1 : 0); }
bool Param::getIsEnable() const { return properties_.getInt(kOfxParamPropEnabled) != 0; }
void Param::setEnabled(bool enabled) { properties_.setInt(kOfxParamPropEnabled, enabled ? 1 : 0); }

unsigned int ValueParam::getNumKeys() const {
  unsigned int count = 0;
  checkStatus(suite().paramGetNumKeys(handle_, &count));
  return count;
}

bool ValueParam::getIsAnimating() const { return properties_.getInt(kOfxParamPropIsAnimating) != 0; }

void ValueParam::deleteAllKeys() { checkStatus(suite().paramDeleteAllKeys(handle_)); }

template <class T>
T NumberParam<T>::getValue() const {
  // A bool needs the int carrier because the host writes a whole int through the pointer, which
  // would overrun a bool. The cast back makes 0 false and any other number true.
  Carried<T> value{};
  getNow(handle_, &value);
  return static_cast<T>(value);
}

template <class T>
T NumberParam<T>::getValueAtTime(double time) const {
  Carried<T> value{};
  getAt(handle_, time, &value);
  return static_cast<T>(value);
}

template <class T>
void NumberParam<T>::setValue(T value) {
  // For a bool parameter true travels as 1 and false as 0.
  setNow(handle_, static_cast<Carried<T>>(value));
}

template <class T>
void NumberParam<T>::setValueAtTime(double time, T value) {
  setAt(handle_, time, static_cast<Carried<T>>(value));
}

template <class T>
void NumberParam<T>::setDefault(T value) {
  // The default is a property, so no paramSetValue is sent; the branch picks the property call
  // that matches the type.
  if constexpr (std::is_same_v<T, double>) {
    properties_.setDouble(kOfxParamPropDefault, value);
  } else {
    properties_.setInt(kOfxParamPropDefault, static_cast<int>(value));
  }
}

template <class T>
T NumberParam<T>::getDefault() const {
  if constexpr (std::is_same_v<T, double>) {
    return properties_.getDouble(kOfxParamPropDefault);
  } else {
    return static_cast<T>(properties_.getInt(kOfxParamPropDefault));
  }
}

// The header declares these three as extern, so their member bodies are generated here. A new
// number type needs a line in both places and a fitting Carried, which maps everything except
// double to int: a float of 0.5 would travel as 0.
template class NumberParam<double>;
template class NumberParam<int>;
template class NumberParam<bool>;

OfxPointD Double2DParam::getValue() const {
  OfxPointD value{0.0, 0.0};
  // One call fetches both coordinates, x first; the suite expects one pointer per dimension.
  getNow(handle_, &value.x, &value.y);
  return value;
}

OfxPointD Double2DParam::getValueAtTime(double time) const {
  OfxPointD value{0.0, 0.0};
  getAt(handle_, time, &value.x, &value.y);
  return value;
}

void Double2DParam::setValue(double x, double y) { setNow(handle_, x, y); }
void Double2DParam::setValueAtTime(double time, double x, double y) { setAt(handle_, time, x, y); }

void Double2DParam::setDefault(double x, double y) {
  // Both coordinates live in one property, x at index 0 and y at index 1.
  properties_.setDouble(kOfxParamPropDefault, x, 0);
  properties_.setDouble(kOfxParamPropDefault, y, 1);
}

bool Double2DParam::getHostHasNativeOverlayHandle() const {
  // A host that lacks this property counts as having no overlay handle, where getInt would raise.
  return properties_.getIntOr(kOfxParamPropHasHostOverlayHandle, 0) != 0;
}

int ChoiceParam::getNOptions() const { return properties_.getDimension(kOfxParamPropChoiceOption); }
// To rebuild a list, reset first and then append in the wanted order, since an option's position
// is the value the parameter holds.
void ChoiceParam::resetOptions() { properties_.reset(kOfxParamPropChoiceOption); }
void ChoiceParam::appendOption(const std::string& option) {
  properties_.appendString(kOfxParamPropChoiceOption, option);
}
void ChoiceParam::setOption(int index, const std::string& option) {
  setOptionText(properties_, kOfxParamPropChoiceOption, index, option);
}
std::string ChoiceParam::getOption(int index) const { return properties_.getString(kOfxParamPropChoiceOption, index); }

std::string TextParam::getValue() const { return textNow(handle_); }
std::string TextParam::getValueAtTime(double time) const { return textAt(handle_, time); }
// The suite takes a C string, so anything after an embedded zero character is not passed on.
void TextParam::setValue(const std::string& value) { setNow(handle_, value.c_str()); }
void TextParam::setDefault(const std::string& value) { properties_.setString(kOfxParamPropDefault, value); }
std::string TextParam::getDefault() const { return properties_.getString(kOfxParamPropDefault); }

// Counts identifiers; the labels stay in step because reset and append treat both lists together.
int StrChoiceParam::getNOptions() const { return properties_.getDimension(kOfxParamPropChoiceEnum); }
void StrChoiceParam::resetOptions() {
  properties_.reset(kOfxParamPropChoiceEnum);
  properties_.reset(kOfxParamPropChoiceOption);
}
void StrChoiceParam::appendOption(const std::string& value, const std::string& label) {
  // Two parallel lists: one index must give the identifier in the first and its label in the
  // second. With two options present, both new entries land at index 2.
  properties_.appendString(kOfxParamPropChoiceEnum, value);
  properties_.appendString(kOfxParamPropChoiceOption, label);
}
void StrChoiceParam::setOption(int index, const std::string& label) {
  // The index is checked against the identifiers but the text is written to the labels, so values
  // already stored keep matching.
  setOptionText(properties_, kOfxParamPropChoiceEnum, index, label);
}
std::string StrChoiceParam::getOption(int index) const {
  // This is the label; getOptionEnum gives the identifier at the same index, which is the form
  // getValue and setValue use.
  return properties_.getString(kOfxParamPropChoiceOption, index);
}
std::string StrChoiceParam::getOptionEnum(int index) const {
  return properties_.getString(kOfxParamPropChoiceEnum, index);
}

}  // namespace OFX
