/*
 * Turns requests for named parameters into host calls and keeps one wrapper object per name, both
 * while describing and on an instance. Each typed define or fetch method pairs a wrapper class
 * with a suite type string and passes both to a private template, which asks the host and stores
 * the result in the set's own map. The map keeps ownership of what is returned, so callers must
 * not delete it.
 */
#include "ofx/support/param_set.h"

#include "ofx/support/exceptions.h"
#include "ofx/support/held_objects.h"
#include "ofx/support/suites.h"

namespace OFX {
namespace {
// Looked up again on each call, so a host without the parameter suite raises HostInadequate at the
// point of use.
const OfxParameterSuiteV1& suite() { return Private::parameterSuite(); }
}  // namespace

// Private, with its body visible only in this file, so a new descriptor kind needs its own define
// method here.
template <class Descriptor>
Descriptor* ParamSetDescriptor::define(const char* type, const std::string& name) {
  return Private::heldOrMade<Descriptor>(
      defined_, name,
      [&] {
        // The host fills this handle during paramDefine and the descriptor works on it, so a
        // failed status has to raise before the object is built.
        OfxPropertySetHandle properties = nullptr;
        checkStatus(suite().paramDefine(handle_, type, name.c_str(), &properties));
        return std::make_unique<Descriptor>(name, properties);
      },
      [] { return Exception::Suite(kOfxStatErrExists); });
}

// Class and type string must agree: the host goes by the string, the caller by the class, and
// nothing here compares the two.
DoubleParamDescriptor* ParamSetDescriptor::defineDoubleParam(const std::string& name) {
  return define<DoubleParamDescriptor>(kOfxParamTypeDouble, name);
}
Double2DParamDescriptor* ParamSetDescriptor::defineDouble2DParam(const std::string& name) {
  return define<Double2DParamDescriptor>(kOfxParamTypeDouble2D, name);
}
IntParamDescriptor* ParamSetDescriptor::defineIntParam(const std::string& name) {
  return define<IntParamDescriptor>(kOfxParamTypeInteger, name);
}
BooleanParamDescriptor* ParamSetDescriptor::defineBooleanParam(const std::string& name) {
  return define<BooleanParamDescriptor>(kOfxParamTypeBoolean, name);
}
ChoiceParamDescriptor* ParamSetDescriptor::defineChoiceParam(const std::string& name) {
  return define<ChoiceParamDescriptor>(kOfxParamTypeChoice, name);
}
StrChoiceParamDescriptor* ParamSetDescriptor::defineStrChoiceParam(const std::string& name) {
  return define<StrChoiceParamDescriptor>(kOfxParamTypeStrChoice, name);
}
StringParamDescriptor* ParamSetDescriptor::defineStringParam(const std::string& name) {
  return define<StringParamDescriptor>(kOfxParamTypeString, name);
}
PushButtonParamDescriptor* ParamSetDescriptor::definePushButtonParam(const std::string& name) {
  return define<PushButtonParamDescriptor>(kOfxParamTypePushButton, name);
}
// Groups and pages share the name map with the value parameters, so a group cannot reuse the name
// of a slider.
GroupParamDescriptor* ParamSetDescriptor::defineGroupParam(const std::string& name) {
  return define<GroupParamDescriptor>(kOfxParamTypeGroup, name);
}
PageParamDescriptor* ParamSetDescriptor::definePageParam(const std::string& name) {
  return define<PageParamDescriptor>(kOfxParamTypePage, name);
}

// Asks only for the handle, so the type is not checked and nothing is added to the held objects.
bool ParamSet::paramExists(const std::string& name) const {
  OfxParamHandle param = nullptr;
  const OfxStatus status = suite().paramGetHandle(handle_, name.c_str(), &param, nullptr);
  // An unknown name is a normal answer here; other failures still raise.
  if (status == kOfxStatErrUnknown) return false;
  checkStatus(status);
  return true;
}

template <class P>
P* ParamSet::fetch(const char* type, const std::string& name) {
  // Serves both checks, the host's type on a first fetch and the held object's class on a later
  // one. Fetching a double parameter as an integer raises either way.
  const auto mismatch = [&] { return Exception::TypeRequest("parameter " + name + " is not of type " + type); };
  return Private::heldOrMade<P>(
      fetched_, name,
      [&] {
        OfxParamHandle handle = nullptr;
        OfxPropertySetHandle properties = nullptr;
        checkStatus(suite().paramGetHandle(handle_, name.c_str(), &handle, &properties));
        // Has to come before the wrapper is made: its class decides which pointer types go into
        // the unchecked variadic value calls, and an int pointer for a double parameter would let
        // the host write past the int.
        if (PropertySet(properties).getString(kOfxParamPropType) != type) throw mismatch();
        return std::make_unique<P>(name, handle, properties);
      },
      mismatch);
}

DoubleParam* ParamSet::fetchDoubleParam(const std::string& name) {
  return fetch<DoubleParam>(kOfxParamTypeDouble, name);
}
Double2DParam* ParamSet::fetchDouble2DParam(const std::string& name) {
  return fetch<Double2DParam>(kOfxParamTypeDouble2D, name);
}
IntParam* ParamSet::fetchIntParam(const std::string& name) { return fetch<IntParam>(kOfxParamTypeInteger, name); }
BooleanParam* ParamSet::fetchBooleanParam(const std::string& name) {
  return fetch<BooleanParam>(kOfxParamTypeBoolean, name);
}
ChoiceParam* ParamSet::fetchChoiceParam(const std::string& name) {
  return fetch<ChoiceParam>(kOfxParamTypeChoice, name);
}
StrChoiceParam* ParamSet::fetchStrChoiceParam(const std::string& name) {
  return fetch<StrChoiceParam>(kOfxParamTypeStrChoice, name);
}
StringParam* ParamSet::fetchStringParam(const std::string& name) {
  return fetch<StringParam>(kOfxParamTypeString, name);
}
PushButtonParam* ParamSet::fetchPushButtonParam(const std::string& name) {
  return fetch<PushButtonParam>(kOfxParamTypePushButton, name);
}

// Each begin needs its own endEditBlock, also when a change in between raises, because no guard
// object closes the block.
void ParamSet::beginEditBlock(const std::string& name) { checkStatus(suite().paramEditBegin(handle_, name.c_str())); }

void ParamSet::endEditBlock() { checkStatus(suite().paramEditEnd(handle_)); }

}  // namespace OFX
