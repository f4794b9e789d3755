/*
 * Adapts PropertySet to the C function table that plug-ins call. Each wrapper turns the opaque
 * handle back into a set, answers kOfxStatErrBadHandle when from_handle yields null, and otherwise
 * returns the status of the matching PropertySet method. Checks of name, type and index are left
 * to that method.
 */
#include "tools/ofxhost/property_set.h"
#include "tools/ofxhost/suites.h"

namespace vantrell::ofxhost {
namespace {

template <class T>
OfxStatus set_one(OfxPropertySetHandle handle, const char* name, int index, T value) {
  auto* set = from_handle<PropertySet>(handle);
  return set == nullptr ? kOfxStatErrBadHandle : set->set(name, index, value);
}

template <class T>
OfxStatus set_many(OfxPropertySetHandle handle, const char* name, int count, const T* values) {
  auto* set = from_handle<PropertySet>(handle);
  return set == nullptr ? kOfxStatErrBadHandle : set->set_n(name, count, values);
}

// With T = char* the caller receives a pointer into the set's own string, not a copy to free.
template <class T>
OfxStatus get_one(OfxPropertySetHandle handle, const char* name, int index, T* value) {
  const auto* set = from_handle<PropertySet>(handle);
  return set == nullptr ? kOfxStatErrBadHandle : set->get(name, index, value);
}

template <class T>
OfxStatus get_many(OfxPropertySetHandle handle, const char* name, int count, T* values) {
  const auto* set = from_handle<PropertySet>(handle);
  return set == nullptr ? kOfxStatErrBadHandle : set->get_n(name, count, values);
}

OfxStatus reset(OfxPropertySetHandle handle, const char* name) {
  auto* set = from_handle<PropertySet>(handle);
  return set == nullptr ? kOfxStatErrBadHandle : set->reset(name);
}

OfxStatus dimension(OfxPropertySetHandle handle, const char* name, int* count) {
  const auto* set = from_handle<PropertySet>(handle);
  return set == nullptr ? kOfxStatErrBadHandle : set->dimension(name, count);
}

// Initialised by position, so the entries must follow the member order of OfxPropertySuiteV1:
// pointer, string, double, int within each group of four, then reset and dimension.
const OfxPropertySuiteV1 kSuite = {
    set_one<void*>,        set_one<const char*>,  set_one<double>,       set_one<int>,
    set_many<void*>,       set_many<const char*>, set_many<double>,      set_many<int>,
    get_one<void*>,        get_one<char*>,        get_one<double>,       get_one<int>,
    get_many<void*>,       get_many<char*>,       get_many<double>,      get_many<int>,
    reset,                 dimension,
};

}  // namespace

const OfxPropertySuiteV1* property_suite() { return &kSuite; }

}  // namespace vantrell::ofxhost
