/*
 * Turns a promise value or a stored exception into a short text that a test can compare with a
 * literal. The two describe overloads call each other, so a list, an exception inside a value and
 * a value thrown as an exception are followed down to their contents. Types without a case of
 * their own are shown by type name alone.
 */
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "common/error.h"
#include "promise/promise.h"

// Short texts for promise values, so the tables below compare what a step received.
namespace promise::testing {

inline std::string type_name(std::type_index type) {
  if (type == typeid(void)) return "void";
  if (type == typeid(std::vector<any>)) return "list";
  if (type == typeid(std::string)) return "string";
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, so the pointer frees it with std::free instead of
  // delete.
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 ? name.get() : type.name();
}

// Declared ahead because the exception overload below describes a thrown any, while the any
// overload describes an exception_ptr.
inline std::string describe(const any& value);

// The exception an exception_ptr carries.
inline std::string describe(const std::exception_ptr& reason) {
  // Rethrowing a null exception_ptr is undefined, so it is answered first.
  if (!reason) return "null";
  try {
    // The first matching handler wins, so the specific types stand before std::exception.
    std::rethrow_exception(reason);
  } catch (const bad_any_cast& error) {
    return "bad_any_cast " + type_name(error.from) + " -> " + type_name(error.to);
  } catch (const vantrell::Error& error) {
    return "thrown Error " + std::to_string(error.value());
  } catch (const any& thrown) {
    return "thrown any " + describe(thrown);
  } catch (const std::exception& error) {
    // typeid on the reference gives the dynamic type, so a derived exception shows its own name.
    return type_name(typeid(error)) + " " + error.what();
  } catch (...) {
    return "unknown exception";
  }
}

inline std::string describe(const any& value) {
  if (value.empty()) return "empty";
  if (const auto* number = any_cast<int>(&value)) return "int " + std::to_string(*number);
  if (const auto* text = any_cast<std::string>(&value)) return "string " + *text;
  if (const auto* error = any_cast<vantrell::Error>(&value)) {
    return "Error " + std::to_string(error->value());
  }
  if (const auto* error = any_cast<std::runtime_error>(&value)) {
    return std::string("runtime_error value ") + error->what();
  }
  if (const auto* reason = any_cast<std::exception_ptr>(&value)) {
    return "exception " + describe(*reason);
  }
  if (const auto* texts = any_cast<std::vector<std::string>>(&value)) {
    std::string text = "strings";
    for (const std::string& element : *texts) text += " " + element;
    return text;
  }
  if (const auto* list = any_cast<std::vector<any>>(&value)) {
    std::string text = "[";
    // Size 1 means that only "[" has been written, so the first element gets no comma: 1 and "two"
    // give "[int 1, string two]", an empty list "[]".
    for (const any& element : *list) text += (text.size() > 1 ? ", " : "") + describe(element);
    return text + "]";
  }
  return type_name(value.type());
}

}  // namespace promise::testing
