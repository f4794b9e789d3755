#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace vantrell::common::profile {

// Throws the JSON library's type error (302) unless json is an object.
inline void require_object(const nlohmann::json& json) {
  if (!json.is_object()) {
    throw nlohmann::json::type_error::create(
        302, std::string("type must be object, but is ") + json.type_name(), &json);
  }
}

// The value converted to the member's type. Integer members take only JSON integers that fit
// their type (type error 302 for a float, a boolean or any other type; out-of-range error 406
// for an integer the type cannot hold); other members convert as the JSON library does.
template <typename T>
void get_checked(const nlohmann::json& value, const char* key, T& member) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (!value.is_number_integer()) {
      throw nlohmann::json::type_error::create(
          302, std::string("type must be an integer for '") + key + "', but is " + value.type_name(),
          &value);
    }
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<T>::max())
                          : std::in_range<T>(value.get<std::int64_t>());
    if (!fits) {
      throw nlohmann::json::out_of_range::create(
          406, std::string("value of '") + key + "' is out of range: " + value.dump(), &value);
    }
    member = value.is_number_unsigned() ? static_cast<T>(value.get<std::uint64_t>())
                                        : static_cast<T>(value.get<std::int64_t>());
  } else {
    value.get_to(member);
  }
}

// Stores the value under key into member when the object has the key; absent keys keep the
// member's value. A json that is not an object, or a value of the wrong type, raises the JSON
// library's exception (see get_checked).
template <typename T>
void read_field(const nlohmann::json& json, const char* key, T& member) {
  require_object(json);
  const auto it = json.find(key);
  if (it != json.end()) get_checked(*it, key, member);
}

// Stores the value under key into member; a missing key raises the JSON library's
// out-of-range exception ("key '<key>' not found").
template <typename T>
void require_field(const nlohmann::json& json, const char* key, T& member) {
  get_checked(json.at(key), key, member);
}

// One member of a record and the key it is read from and written under.
template <typename Record, typename T>
struct Field {
  const char* key;
  T Record::*member;
};
// Spelled out for compilers without deduction for aggregates (clang before 17, the fuzz build).
template <typename Record, typename T>
Field(const char*, T Record::*) -> Field<Record, T>;

// A record's field list, which both reading and writing walk: make_fields(Field{"id", &R::id}, ...).
template <typename... Fields>
constexpr std::tuple<Fields...> make_fields(Fields... fields) {
  return {fields...};
}

// Reads every field of the list that the object holds (read_field).
template <typename Record, typename... Fields>
void read_fields(const nlohmann::json& json, Record& record, const std::tuple<Fields...>& fields) {
  std::apply([&](const auto&... f) { (read_field(json, f.key, record.*f.member), ...); }, fields);
}

// Adds every field of the list to the object under its key.
template <typename Record, typename... Fields>
void write_fields(nlohmann::json& json, const Record& record, const std::tuple<Fields...>& fields) {
  if (!json.is_object()) json = nlohmann::json::object();
  std::apply([&](const auto&... f) { ((json[f.key] = record.*f.member), ...); }, fields);
}

// Replaces json with an object holding every field of the list.
template <typename Record, typename... Fields>
void write_object(nlohmann::json& json, const Record& record, const std::tuple<Fields...>& fields) {
  json = nlohmann::json::object();
  write_fields(json, record, fields);
}

}  // namespace vantrell::common::profile
