#pragma once

#include <map>
#include <memory>
#include <string>

#include "ofx/support/param_descriptors.h"
#include "ofx/support/params.h"

namespace OFX {

// The parameters being described. Defining a name again gives the descriptor defined
// first when the type matches and raises kOfxStatErrExists when it does not.
class ParamSetDescriptor {
 public:
  explicit ParamSetDescriptor(OfxParamSetHandle handle) : handle_(handle) {}
  virtual ~ParamSetDescriptor() = default;
  ParamSetDescriptor(const ParamSetDescriptor&) = delete;
  ParamSetDescriptor& operator=(const ParamSetDescriptor&) = delete;

  DoubleParamDescriptor* defineDoubleParam(const std::string& name);
  Double2DParamDescriptor* defineDouble2DParam(const std::string& name);
  IntParamDescriptor* defineIntParam(const std::string& name);
  BooleanParamDescriptor* defineBooleanParam(const std::string& name);
  ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
  StrChoiceParamDescriptor* defineStrChoiceParam(const std::string& name);
  StringParamDescriptor* defineStringParam(const std::string& name);
  PushButtonParamDescriptor* definePushButtonParam(const std::string& name);
  GroupParamDescriptor* defineGroupParam(const std::string& name);
  PageParamDescriptor* definePageParam(const std::string& name);

 private:
  template <class Descriptor>
  Descriptor* define(const char* type, const std::string& name);

  OfxParamSetHandle handle_ = nullptr;
  std::map<std::string, std::unique_ptr<ParamDescriptor>> defined_;
};

// The parameters of an effect instance. A fetch of a missing name raises
// Exception::Suite(kOfxStatErrUnknown), of another type Exception::TypeRequest; the same
// name fetched again gives the same object.
class ParamSet {
 public:
  explicit ParamSet(OfxParamSetHandle handle) : handle_(handle) {}
  virtual ~ParamSet() = default;
  ParamSet(const ParamSet&) = delete;
  ParamSet& operator=(const ParamSet&) = delete;

  bool paramExists(const std::string& name) const;

  DoubleParam* fetchDoubleParam(const std::string& name);
  Double2DParam* fetchDouble2DParam(const std::string& name);
  IntParam* fetchIntParam(const std::string& name);
  BooleanParam* fetchBooleanParam(const std::string& name);
  ChoiceParam* fetchChoiceParam(const std::string& name);
  StrChoiceParam* fetchStrChoiceParam(const std::string& name);
  StringParam* fetchStringParam(const std::string& name);
  PushButtonParam* fetchPushButtonParam(const std::string& name);

  // The host's undo group around several value changes.
  void beginEditBlock(const std::string& name);
  void endEditBlock();

 private:
  template <class P>
  P* fetch(const char* type, const std::string& name);

  OfxParamSetHandle handle_ = nullptr;
  std::map<std::string, std::unique_ptr<Param>> fetched_;
};

}  // namespace OFX
