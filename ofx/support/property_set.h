#pragma once

#include <string>

#include "ofx/api/ofx_property.h"

namespace OFX {

// A host property set, read and written through the property suite. Every failed call
// raises as checkStatus does; the ...Or readers give the fallback for a property the set
// does not have (kOfxStatErrUnknown) and raise for other failures.
class PropertySet {
 public:
  PropertySet() = default;
  explicit PropertySet(OfxPropertySetHandle handle) : handle_(handle) {}

  OfxPropertySetHandle getHandle() const { return handle_; }
  bool has(const char* name) const;

  std::string getString(const char* name, int index = 0) const;
  int getInt(const char* name, int index = 0) const;
  double getDouble(const char* name, int index = 0) const;
  void* getPointer(const char* name, int index = 0) const;
  int getDimension(const char* name) const;

  std::string getStringOr(const char* name, const std::string& fallback, int index = 0) const;
  int getIntOr(const char* name, int fallback, int index = 0) const;
  double getDoubleOr(const char* name, double fallback, int index = 0) const;
  void* getPointerOr(const char* name, void* fallback, int index = 0) const;
  int getDimensionOr(const char* name, int fallback) const;

  void setString(const char* name, const std::string& value, int index = 0) const;
  void setInt(const char* name, int value, int index = 0) const;
  void setDouble(const char* name, double value, int index = 0) const;
  void setPointer(const char* name, void* value, int index = 0) const;
  // Appends a value to a property of variable dimension.
  void appendString(const char* name, const std::string& value) const;
  // Back to the host's default values.
  void reset(const char* name) const;

 private:
  OfxPropertySetHandle handle_ = nullptr;
};

}  // namespace OFX
