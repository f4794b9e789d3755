#pragma once

#include <tuple>

#include <nlohmann/json.hpp>

namespace vantrell::common::profile {

// Stores the value under key into member when the object has the key; absent keys keep the
// member's value. Conversion errors are the JSON library's exceptions.
template <typename T>
void read_field(const nlohmann::json& json, const char* key, T& member) {
  if (!json.is_object()) return;
  const auto it = json.find(key);
  if (it != json.end()) it->get_to(member);
}

// Stores the value under key into member; a missing key raises the JSON library's
// out-of-range exception ("key '<key>' not found").
template <typename T>
void require_field(const nlohmann::json& json, const char* key, T& member) {
  json.at(key).get_to(member);
}

// One member of a record and the key it is read from and written under.
template <typename Record, typename T>
struct Field {
  const char* key;
  T Record::*member;
};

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
