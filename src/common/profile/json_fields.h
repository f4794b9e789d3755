#pragma once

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

}  // namespace vantrell::common::profile
