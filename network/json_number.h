#pragma once

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace vantrell::network {

// A JSON number (or boolean) as T, a fractional one truncated; a fractional one outside T's
// range raises the JSON library's out_of_range 406 instead of an undefined conversion.
template <typename T>
T get_number(const nlohmann::json& value) {
  if (value.is_number_float()) {
    const double number = std::trunc(value.get<double>());
    const double upper = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (!(number >= static_cast<double>(std::numeric_limits<T>::min()) && number < upper)) {
      throw nlohmann::json::out_of_range::create(406, "number " + value.dump() + " is out of range",
                                                 &value);
    }
    return static_cast<T>(number);
  }
  return value.get<T>();
}

}  // namespace vantrell::network
