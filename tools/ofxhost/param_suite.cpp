#include <cmath>
#include <cstdarg>
#include <utility>

#include "tools/ofxhost/host.h"
#include "tools/ofxhost/param.h"
#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {

OfxStatus param_define(OfxParamSetHandle handle, const char* type, const char* name,
                       OfxPropertySetHandle* properties) {
  ParamSet* set = from_handle<ParamSet>(handle);
  if (set == nullptr) return kOfxStatErrBadHandle;
  if (type == nullptr || name == nullptr) return kOfxStatErrValue;
  if (set->is_instance()) return kOfxStatErrUnsupported;
  auto param = set->define(type, name);
  if (!param) return param.error();
  if (properties != nullptr) *properties = (*param)->properties().handle();
  return kOfxStatOK;
}

OfxStatus param_get_handle(OfxParamSetHandle handle, const char* name, OfxParamHandle* param_handle,
                           OfxPropertySetHandle* properties) {
  ParamSet* set = from_handle<ParamSet>(handle);
  if (set == nullptr) return kOfxStatErrBadHandle;
  if (name == nullptr || param_handle == nullptr) return kOfxStatErrValue;
  Param* param = set->find(name);
  if (param == nullptr) return kOfxStatErrUnknown;
  *param_handle = param->handle();
  if (properties != nullptr) *properties = param->properties().handle();
  return kOfxStatOK;
}

OfxStatus param_set_get_property_set(OfxParamSetHandle handle, OfxPropertySetHandle* properties) {
  ParamSet* set = from_handle<ParamSet>(handle);
  if (set == nullptr) return kOfxStatErrBadHandle;
  if (properties == nullptr) return kOfxStatErrValue;
  *properties = set->properties().handle();
  return kOfxStatOK;
}

OfxStatus param_get_property_set(OfxParamHandle handle, OfxPropertySetHandle* properties) {
  Param* param = from_handle<Param>(handle);
  if (param == nullptr) return kOfxStatErrBadHandle;
  if (properties == nullptr) return kOfxStatErrValue;
  *properties = param->properties().handle();
  return kOfxStatOK;
}

// A parameter instance that holds a value; descriptors and valueless kinds answer with the
// status in `status`.
Param* value_param(OfxParamHandle handle, OfxStatus& status) {
  Param* param = from_handle<Param>(handle);
  status = kOfxStatOK;
  if (param == nullptr || !param->owner().is_instance()) {
    status = kOfxStatErrBadHandle;
  } else if (param->kind().value == ValueKind::None) {
    status = kOfxStatErrUnsupported;
  }
  return status == kOfxStatOK ? param : nullptr;
}

// Writes the value through the variadic result pointers: int*, double* or char** per the
// parameter's value kind, one per dimension.
OfxStatus write_value(const Param& param, double time, const ParamValue& value, va_list args) {
  if (param.kind().value == ValueKind::Text) {
    char** out = va_arg(args, char**);
    if (out == nullptr) return kOfxStatErrValue;
    *out = const_cast<char*>(param.text_at(time).c_str());
    return kOfxStatOK;
  }
  for (int i = 0; i < param.kind().dimensions; ++i) {
    if (param.kind().value == ValueKind::Integer) {
      int* out = va_arg(args, int*);
      if (out == nullptr) return kOfxStatErrValue;
      *out = static_cast<int>(std::lround(value.numbers[i]));
    } else {
      double* out = va_arg(args, double*);
      if (out == nullptr) return kOfxStatErrValue;
      *out = value.numbers[i];
    }
  }
  return kOfxStatOK;
}

// Reads a value from the variadic arguments: int, double or const char* per dimension.
nonstd::expected<ParamValue, OfxStatus> read_value(const Param& param, va_list args) {
  ParamValue value;
  if (param.kind().value == ValueKind::Text) {
    const char* text = va_arg(args, const char*);
    if (text == nullptr) return nonstd::make_unexpected(kOfxStatErrValue);
    value.text = text;
    return value;
  }
  const bool boolean = param.type() == kOfxParamTypeBoolean;
  for (int i = 0; i < param.kind().dimensions; ++i) {
    if (param.kind().value == ValueKind::Integer) {
      const int number = va_arg(args, int);
      value.numbers.push_back(boolean ? (number != 0 ? 1 : 0) : number);
    } else {
      value.numbers.push_back(va_arg(args, double));
    }
  }
  return value;
}

void notify(Param& param) {
  if (param.owner().on_plugin_change) param.owner().on_plugin_change(param);
}

// Answers a getter: `compute` gives the time and the value to write for the parameter.
template <class Compute>
OfxStatus answer(OfxParamHandle handle, bool doubles_only, va_list args, Compute compute) {
  OfxStatus status;
  Param* param = value_param(handle, status);
  if (param == nullptr) return status;
  if (doubles_only && param->kind().value != ValueKind::Double) return kOfxStatErrUnsupported;
  const auto [time, value] = compute(*param);
  return write_value(*param, time, value, args);
}

// Applies a setter: `apply` stores the value read from the arguments.
template <class Apply>
OfxStatus take(OfxParamHandle handle, va_list args, Apply apply) {
  OfxStatus status;
  Param* param = value_param(handle, status);
  if (param == nullptr) return status;
  auto value = read_value(*param, args);
  if (!value) return value.error();
  apply(*param, std::move(*value));
  notify(*param);
  return kOfxStatOK;
}

OfxStatus param_get_value(OfxParamHandle handle, ...) {
  va_list args;
  va_start(args, handle);
  const OfxStatus status = answer(handle, false, args, [](const Param& param) {
    const double time = param.owner().time();
    return std::pair{time, param.value_at(time)};
  });
  va_end(args);
  return status;
}

OfxStatus param_get_value_at_time(OfxParamHandle handle, OfxTime time, ...) {
  va_list args;
  va_start(args, time);
  const OfxStatus status =
      answer(handle, false, args, [time](const Param& param) { return std::pair{time, param.value_at(time)}; });
  va_end(args);
  return status;
}

OfxStatus param_get_derivative(OfxParamHandle handle, OfxTime time, ...) {
  va_list args;
  va_start(args, time);
  const OfxStatus status = answer(handle, true, args, [time](const Param& param) {
    return std::pair{time, ParamValue{param.derivative(time), ""}};
  });
  va_end(args);
  return status;
}

OfxStatus param_get_integral(OfxParamHandle handle, OfxTime from, OfxTime to, ...) {
  va_list args;
  va_start(args, to);
  const OfxStatus status = answer(handle, true, args, [from, to](const Param& param) {
    return std::pair{from, ParamValue{param.integral(from, to), ""}};
  });
  va_end(args);
  return status;
}

OfxStatus param_set_value(OfxParamHandle handle, ...) {
  va_list args;
  va_start(args, handle);
  const OfxStatus status = take(handle, args, [](Param& param, ParamValue value) { param.set_value(std::move(value)); });
  va_end(args);
  return status;
}

OfxStatus param_set_value_at_time(OfxParamHandle handle, OfxTime time, ...) {
  va_list args;
  va_start(args, time);
  const OfxStatus status =
      take(handle, args, [time](Param& param, ParamValue value) { param.set_value_at(time, std::move(value)); });
  va_end(args);
  return status;
}

OfxStatus param_get_num_keys(OfxParamHandle handle, unsigned int* count) {
  OfxStatus status;
  Param* param = value_param(handle, status);
  if (param == nullptr) return status;
  if (count == nullptr) return kOfxStatErrValue;
  *count = static_cast<unsigned int>(param->keys().size());
  return kOfxStatOK;
}

OfxStatus param_get_key_time(OfxParamHandle handle, unsigned int nth, OfxTime* time) {
  OfxStatus status;
  Param* param = value_param(handle, status);
  if (param == nullptr) return status;
  if (time == nullptr) return kOfxStatErrValue;
  if (nth >= param->keys().size()) return kOfxStatErrBadIndex;
  *time = std::next(param->keys().begin(), nth)->first;
  return kOfxStatOK;
}

OfxStatus param_get_key_index(OfxParamHandle handle, OfxTime time, int direction, int* index) {
  OfxStatus status;
  Param* param = value_param(handle, status);
  if (param == nullptr) return status;
  if (index == nullptr) return kOfxStatErrValue;
  const auto found = param->key_index(time, direction);
  if (!found) return kOfxStatFailed;
  *index = *found;
  return kOfxStatOK;
}

OfxStatus param_delete_key(OfxParamHandle handle, OfxTime time) {
  OfxStatus status;
  Param* param = value_param(handle, status);
  if (param == nullptr) return status;
  if (!param->delete_key(time)) return kOfxStatErrBadIndex;
  notify(*param);
  return kOfxStatOK;
}

OfxStatus param_delete_all_keys(OfxParamHandle handle) {
  OfxStatus status;
  Param* param = value_param(handle, status);
  if (param == nullptr) return status;
  param->delete_all_keys();
  return kOfxStatOK;
}

OfxStatus param_copy(OfxParamHandle to_handle, OfxParamHandle from_handle_, OfxTime offset, const OfxRangeD* range) {
  OfxStatus status;
  Param* to = value_param(to_handle, status);
  if (to == nullptr) return status;
  Param* from = value_param(from_handle_, status);
  if (from == nullptr) return status;
  if (to->type() != from->type()) return kOfxStatErrValue;
  to->copy_from(*from, offset, range);
  notify(*to);
  return kOfxStatOK;
}

OfxStatus param_edit_begin(OfxParamSetHandle handle, const char* name) {
  ParamSet* set = from_handle<ParamSet>(handle);
  if (set == nullptr) return kOfxStatErrBadHandle;
  const OfxStatus status = set->edit_begin(name != nullptr ? name : "");
  if (status != kOfxStatOK) {
    if (Host* host = Host::current()) host->record_fault("paramEditBegin inside an open edit block");
  }
  return status;
}

OfxStatus param_edit_end(OfxParamSetHandle handle) {
  ParamSet* set = from_handle<ParamSet>(handle);
  if (set == nullptr) return kOfxStatErrBadHandle;
  const OfxStatus status = set->edit_end();
  if (status != kOfxStatOK) {
    if (Host* host = Host::current()) host->record_fault("paramEditEnd without an open edit block");
  }
  return status;
}

const OfxParameterSuiteV1 kSuite = {
    param_define,         param_get_handle,        param_set_get_property_set, param_get_property_set,
    param_get_value,      param_get_value_at_time, param_get_derivative,       param_get_integral,
    param_set_value,      param_set_value_at_time, param_get_num_keys,         param_get_key_time,
    param_get_key_index,  param_delete_key,        param_delete_all_keys,      param_copy,
    param_edit_begin,     param_edit_end,
};

}  // namespace

const OfxParameterSuiteV1* parameter_suite() { return &kSuite; }

}  // namespace vantrell::ofxhost
