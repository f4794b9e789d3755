/*
 * Holds the typed values behind the property suite: a map from name to current values, defaults
 * and dimension, plus the order in which names were defined. A property must be defined before it
 * can be read or written, and define fixes its type. Suite calls go through templates that look up
 * the name, check the type and then the index, and answer with a status; host code uses the later
 * accessors, which throw instead. Strings are owned by the set, so a string read through the suite
 * points into the map's own storage.
 */
#include "tools/ofxhost/property_set.h"

#include <stdexcept>
#include <type_traits>

namespace vantrell::ofxhost {
namespace {

// Storage type of a suite argument type: char pointers are held as strings.
template <class T>
using Stored = std::conditional_t<std::is_same_v<T, const char*> || std::is_same_v<T, char*>,
                                  std::string, T>;

// Copies a char pointer into a std::string, so the caller's buffer may go away after the call. A
// null pointer must not reach this point, which is why both setters test is_null_value first.
template <class T>
Stored<T> to_stored(T value) {
  if constexpr (std::is_same_v<Stored<T>, std::string>) {
    return std::string(value);
  } else {
    return value;
  }
}

// A string comes out as a pointer into the stored value, to be used only until that property is
// written, reset or redefined. The const_cast serves the char** signature of the getters.
template <class T>
T from_stored(const Stored<T>& value) {
  if constexpr (std::is_same_v<T, char*>) {
    return const_cast<char*>(value.c_str());
  } else {
    return value;
  }
}

// Only char pointers can count as null here; a null void* is a legal property value and passes.
template <class T>
constexpr bool is_null_value(T value) {
  if constexpr (std::is_pointer_v<T> && !std::is_same_v<T, void*>) {
    return value == nullptr;
  } else {
    return false;
  }
}

}  // namespace

void PropertySet::define(const std::string& name, PropValues defaults, int dimension) {
  // A negative dimension becomes the number of defaults: two doubles give 2. Empty defaults give
  // 0, which equals kVariableDimension, so such a property becomes a list of changing length.
  if (dimension < 0) {
    dimension = static_cast<int>(std::visit([](const auto& v) { return v.size(); }, defaults));
  }
  // A redefined name keeps its first place in order_ and is not listed twice.
  if (!properties_.contains(name)) {
    order_.push_back(name);
  }
  // Values and defaults start as separate copies, so later writes leave the defaults intact for
  // reset.
  properties_[name] = Property{defaults, defaults, dimension};
}

bool PropertySet::has(const std::string& name) const { return properties_.contains(name); }

std::vector<std::string> PropertySet::names() const { return order_; }

// Overwrites one value, or appends when index equals the current size. A variable list of two
// values takes index 2 as its third value, while index 3 gives kOfxStatErrBadIndex, so a list
// cannot get gaps.
template <class T>
OfxStatus PropertySet::set(const char* name, int index, T value) {
  if (name == nullptr) return kOfxStatErrUnknown;
  auto found = properties_.find(name);
  if (found == properties_.end()) return kOfxStatErrUnknown;
  // get_if yields null when the property holds another type; nothing is converted, so an int is
  // refused by a double property.
  auto* values = std::get_if<std::vector<Stored<T>>>(&found->second.values);
  if (values == nullptr || is_null_value(value)) return kOfxStatErrValue;
  const int size = static_cast<int>(values->size());
  const int dimension = found->second.dimension;
  if (index < 0 || (dimension != kVariableDimension && index >= dimension) || index > size) {
    return kOfxStatErrBadIndex;
  }
  if (index == size) {
    values->push_back(to_stored(value));
  } else {
    (*values)[index] = to_stored(value);
  }
  return kOfxStatOK;
}

// Replaces the first count values. On a fixed dimension a smaller count leaves the remaining
// values alone; on a variable one the list ends up with exactly count entries, and a count of 0
// empties it.
template <class T>
OfxStatus PropertySet::set_n(const char* name, int count, const T* input) {
  if (name == nullptr) return kOfxStatErrUnknown;
  auto found = properties_.find(name);
  if (found == properties_.end()) return kOfxStatErrUnknown;
  auto* values = std::get_if<std::vector<Stored<T>>>(&found->second.values);
  if (values == nullptr || (input == nullptr && count > 0)) return kOfxStatErrValue;
  const int dimension = found->second.dimension;
  if (count < 0 || (dimension != kVariableDimension && count > dimension)) return kOfxStatErrBadIndex;
  // Every input is checked before the first write, so a null string late in the array leaves the
  // property as it was.
  for (int i = 0; i < count; ++i) {
    if (is_null_value(input[i])) return kOfxStatErrValue;
  }
  if (dimension == kVariableDimension) values->resize(count);
  for (int i = 0; i < count; ++i) (*values)[i] = to_stored(input[i]);
  return kOfxStatOK;
}

template <class T>
OfxStatus PropertySet::get(const char* name, int index, T* value) const {
  return get_n_from(name, index, 1, value);
}

template <class T>
OfxStatus PropertySet::get_n(const char* name, int count, T* output) const {
  return get_n_from(name, 0, count, output);
}

// Shared by get (first = index, count = 1) and get_n (first = 0). The bound is the number of
// values held now, not the dimension: with three values, index 2 gives 2 + 1 = 3 and passes, index
// 3 gives 4 and fails.
template <class T>
OfxStatus PropertySet::get_n_from(const char* name, int first, int count, T* output) const {
  if (name == nullptr) return kOfxStatErrUnknown;
  auto found = properties_.find(name);
  if (found == properties_.end()) return kOfxStatErrUnknown;
  const auto* values = std::get_if<std::vector<Stored<T>>>(&found->second.values);
  if (values == nullptr || output == nullptr) return kOfxStatErrValue;
  if (first < 0 || count < 0 || first + count > static_cast<int>(values->size())) {
    return kOfxStatErrBadIndex;
  }
  for (int i = 0; i < count; ++i) output[i] = from_stored<T>((*values)[first + i]);
  return kOfxStatOK;
}

OfxStatus PropertySet::reset(const char* name) {
  if (name == nullptr) return kOfxStatErrUnknown;
  auto found = properties_.find(name);
  if (found == properties_.end()) return kOfxStatErrUnknown;
  // Restores the length as well, so a list that has grown shrinks back to its defaults.
  found->second.values = found->second.defaults;
  return kOfxStatOK;
}

// Reports how many values are held now, not the stored dimension field, which stays 0 for a
// variable list.
OfxStatus PropertySet::dimension(const char* name, int* count) const {
  if (name == nullptr) return kOfxStatErrUnknown;
  auto found = properties_.find(name);
  if (found == properties_.end()) return kOfxStatErrUnknown;
  if (count == nullptr) return kOfxStatErrValue;
  *count = static_cast<int>(std::visit([](const auto& v) { return v.size(); }, found->second.values));
  return kOfxStatOK;
}

const PropertySet::Property& PropertySet::at(const std::string& name) const {
  auto found = properties_.find(name);
  if (found == properties_.end()) throw std::out_of_range("undefined property " + name);
  return found->second;
}

namespace {
// The exception type matters to callers: numbers_of in the listing code catches std::out_of_range
// to try doubles after ints.
template <class S>
const std::vector<S>& typed(const PropValues& values, const std::string& name) {
  const auto* typed_values = std::get_if<std::vector<S>>(&values);
  if (typed_values == nullptr) throw std::out_of_range("property " + name + " has another type");
  return *typed_values;
}
}  // namespace

// vector::at does the index check; a negative index converts to a huge unsigned one and throws
// too.
int PropertySet::get_int(const std::string& name, int index) const { return ints(name).at(index); }
double PropertySet::get_double(const std::string& name, int index) const {
  return doubles(name).at(index);
}
std::string PropertySet::get_string(const std::string& name, int index) const {
  return strings(name).at(index);
}
void* PropertySet::get_pointer(const std::string& name, int index) const {
  return typed<void*>(at(name).values, name).at(index);
}
std::vector<int> PropertySet::ints(const std::string& name) const {
  return typed<int>(at(name).values, name);
}
std::vector<double> PropertySet::doubles(const std::string& name) const {
  return typed<double>(at(name).values, name);
}
std::vector<std::string> PropertySet::strings(const std::string& name) const {
  return typed<std::string>(at(name).values, name);
}

void PropertySet::set_value(const std::string& name, PropValues values) {
  auto found = properties_.find(name);
  if (found == properties_.end()) throw std::out_of_range("undefined property " + name);
  // The variant index identifies the element type, so host code cannot change the type that define
  // chose. The defaults are not touched, and reset still returns to them.
  if (found->second.values.index() != values.index()) {
    throw std::out_of_range("property " + name + " has another type");
  }
  found->second.values = std::move(values);
}

// The template bodies are defined only here, so other sources can link just against the types
// instantiated below. Setters use const char* and getters char*.
template OfxStatus PropertySet::set<int>(const char*, int, int);
template OfxStatus PropertySet::set<double>(const char*, int, double);
template OfxStatus PropertySet::set<const char*>(const char*, int, const char*);
template OfxStatus PropertySet::set<void*>(const char*, int, void*);
template OfxStatus PropertySet::set_n<int>(const char*, int, const int*);
template OfxStatus PropertySet::set_n<double>(const char*, int, const double*);
template OfxStatus PropertySet::set_n<const char*>(const char*, int, const char* const*);
template OfxStatus PropertySet::set_n<void*>(const char*, int, void* const*);
template OfxStatus PropertySet::get<int>(const char*, int, int*) const;
template OfxStatus PropertySet::get<double>(const char*, int, double*) const;
template OfxStatus PropertySet::get<char*>(const char*, int, char**) const;
template OfxStatus PropertySet::get<void*>(const char*, int, void**) const;
template OfxStatus PropertySet::get_n<int>(const char*, int, int*) const;
template OfxStatus PropertySet::get_n<double>(const char*, int, double*) const;
template OfxStatus PropertySet::get_n<char*>(const char*, int, char**) const;
template OfxStatus PropertySet::get_n<void*>(const char*, int, void**) const;

}  // namespace vantrell::ofxhost
