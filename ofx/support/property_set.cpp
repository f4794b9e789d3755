/*
 * Turns the C property suite's status codes and out pointers into return values and exceptions.
 * Plain readers and setters check the status directly, while has and the readers with a fallback
 * go through tryGet, which treats an unknown property as an ordinary answer. Nothing is cached:
 * each call goes to the host with the held handle, so copies of a PropertySet work on the same
 * properties.
 */
#include "ofx/support/property_set.h"

#include "ofx/support/exceptions.h"
#include "ofx/support/suites.h"

namespace OFX {
namespace {

const OfxPropertySuiteV1& suite() { return Private::propertySuite(); }

// Runs a getter; nothing when the property is unknown, otherwise the value or a raise.
template <class T, class Get>
bool tryGet(Get get, T& value) {
  // T is deduced from value, so the getter receives exactly a T*, for example char** when T is
  // char*.
  const OfxStatus status = get(&value);
  // Tested before checkStatus, which would turn the missing property into a raise.
  if (status == kOfxStatErrUnknown) return false;
  checkStatus(status);
  return true;
}

}  // namespace

bool PropertySet::has(const char* name) const {
  int count = 0;
  // The count is read and dropped: a known property that holds no values still counts as present.
  return tryGet([&](int* out) { return suite().propGetDimension(handle_, name, out); }, count);
}

std::string PropertySet::getString(const char* name, int index) const {
  // The text belongs to the host; the return copies it, and null becomes an empty string because
  // std::string cannot be built from null.
  char* value = nullptr;
  checkStatus(suite().propGetString(handle_, name, index, &value));
  return value != nullptr ? value : "";
}

int PropertySet::getInt(const char* name, int index) const {
  int value = 0;
  checkStatus(suite().propGetInt(handle_, name, index, &value));
  return value;
}

double PropertySet::getDouble(const char* name, int index) const {
  double value = 0.0;
  checkStatus(suite().propGetDouble(handle_, name, index, &value));
  return value;
}

void* PropertySet::getPointer(const char* name, int index) const {
  void* value = nullptr;
  checkStatus(suite().propGetPointer(handle_, name, index, &value));
  return value;
}

int PropertySet::getDimension(const char* name) const {
  int count = 0;
  checkStatus(suite().propGetDimension(handle_, name, &count));
  return count;
}

std::string PropertySet::getStringOr(const char* name, const std::string& fallback, int index) const {
  char* value = nullptr;
  // The fallback stands for a missing property only: one that is present with a null text gives an
  // empty string.
  if (!tryGet([&](char** out) { return suite().propGetString(handle_, name, index, out); }, value)) return fallback;
  return value != nullptr ? value : "";
}

int PropertySet::getIntOr(const char* name, int fallback, int index) const {
  int value = fallback;
  // The fallback is named again on the failure side, so it holds even if the host wrote to value
  // before reporting the property unknown.
  return tryGet([&](int* out) { return suite().propGetInt(handle_, name, index, out); }, value) ? value : fallback;
}

double PropertySet::getDoubleOr(const char* name, double fallback, int index) const {
  double value = fallback;
  return tryGet([&](double* out) { return suite().propGetDouble(handle_, name, index, out); }, value) ? value
                                                                                                     : fallback;
}

void* PropertySet::getPointerOr(const char* name, void* fallback, int index) const {
  void* value = fallback;
  return tryGet([&](void** out) { return suite().propGetPointer(handle_, name, index, out); }, value) ? value
                                                                                                       : fallback;
}

int PropertySet::getDimensionOr(const char* name, int fallback) const {
  int count = fallback;
  // With a fallback of 0, a loop over the values of a missing property runs zero times.
  return tryGet([&](int* out) { return suite().propGetDimension(handle_, name, out); }, count) ? count : fallback;
}

// The setters can be const because they change the host's data and leave the handle as it is.
void PropertySet::setString(const char* name, const std::string& value, int index) const {
  checkStatus(suite().propSetString(handle_, name, index, value.c_str()));
}

void PropertySet::setInt(const char* name, int value, int index) const {
  checkStatus(suite().propSetInt(handle_, name, index, value));
}

void PropertySet::setDouble(const char* name, double value, int index) const {
  checkStatus(suite().propSetDouble(handle_, name, index, value));
}

void PropertySet::setPointer(const char* name, void* value, int index) const {
  checkStatus(suite().propSetPointer(handle_, name, index, value));
}

void PropertySet::appendString(const char* name, const std::string& value) const {
  // Indexes start at 0, so the current count is the next free place: with three values present the
  // new one goes to index 3. An unknown property raises in getDimension before anything is
  // written.
  setString(name, value, getDimension(name));
}

// Takes no index: the whole property is reset, not a single value.
void PropertySet::reset(const char* name) const { checkStatus(suite().propReset(handle_, name)); }

}  // namespace OFX
