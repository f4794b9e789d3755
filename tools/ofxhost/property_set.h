#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "ofx/api/ofx_property.h"
#include "tools/ofxhost/handle.h"

namespace vantrell::ofxhost {

// The values of one property: int, double, string or pointer, in that variant order.
using PropValues =
    std::variant<std::vector<int>, std::vector<double>, std::vector<std::string>, std::vector<void*>>;

using Ints = std::vector<int>;
using Doubles = std::vector<double>;
using Texts = std::vector<std::string>;
using Pointers = std::vector<void*>;

// Dimension of a property whose value count may change (options, lists).
inline constexpr int kVariableDimension = 0;

// A set of typed, N-dimensional properties behind an OfxPropertySetHandle. Only defined
// names can be read or written; the suite calls return the standard statuses:
// kOfxStatErrUnknown for an undefined name, kOfxStatErrBadIndex for an index or count out
// of range, kOfxStatErrValue for a value of the wrong type or a null value pointer.
class PropertySet : public HandleTag<0x50525053> {
 public:
  // Defines (or redefines) a property with its default values. A fixed dimension of -1
  // takes the number of defaults; kVariableDimension lets sets extend or shrink the list.
  void define(const std::string& name, PropValues defaults, int dimension = -1);
  bool has(const std::string& name) const;
  std::vector<std::string> names() const;

  // Suite operations. T is int, double, const char* or void* for the setters and int,
  // double, char* or void* for the getters.
  template <class T>
  OfxStatus set(const char* name, int index, T value);
  template <class T>
  OfxStatus set_n(const char* name, int count, const T* values);
  template <class T>
  OfxStatus get(const char* name, int index, T* value) const;
  template <class T>
  OfxStatus get_n(const char* name, int count, T* values) const;
  OfxStatus reset(const char* name);
  OfxStatus dimension(const char* name, int* count) const;

  // Host-side access; these throw std::out_of_range for an undefined name, a wrong type or
  // a bad index.
  int get_int(const std::string& name, int index = 0) const;
  double get_double(const std::string& name, int index = 0) const;
  std::string get_string(const std::string& name, int index = 0) const;
  void* get_pointer(const std::string& name, int index = 0) const;
  std::vector<int> ints(const std::string& name) const;
  std::vector<double> doubles(const std::string& name) const;
  std::vector<std::string> strings(const std::string& name) const;
  void set_value(const std::string& name, PropValues values);

  OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }

 private:
  struct Property {
    PropValues values;
    PropValues defaults;
    int dimension = 1;
  };
  const Property& at(const std::string& name) const;
  template <class T>
  OfxStatus get_n_from(const char* name, int first, int count, T* output) const;

  std::map<std::string, Property> properties_;
  std::vector<std::string> order_;
};

}  // namespace vantrell::ofxhost
