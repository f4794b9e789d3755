#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "common/error.h"

namespace vantrell::benchmark {

struct Resolution {
  std::string id;
  std::string name;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  friend bool operator==(const Resolution&, const Resolution&) = default;
};

struct Measurement {
  std::int32_t count = 0;
  std::uint64_t duration = 0;
  friend bool operator==(const Measurement&, const Measurement&) = default;
};

struct Hardware {
  std::string id;
  std::string name;
  bool is_published = false;
  std::map<std::string, Measurement> measurement;
  friend bool operator==(const Hardware&, const Hardware&) = default;
};

// Readers: code 0 on success; 604 "<Record> json format error" when a required key is
// missing; a value of the wrong type throws the JSON library's type error. A measurement
// member that fails fails the hardware reader with its error.
Error read(const nlohmann::json& json, Resolution& resolution);
Error read(const nlohmann::json& json, Measurement& measurement);
Error read(const nlohmann::json& json, Hardware& hardware);

// Every field under its key; the upload call sends its compact text as "data".
void to_json(nlohmann::json& json, const Measurement& measurement);
void to_json(nlohmann::json& json, const Hardware& hardware);

}  // namespace vantrell::benchmark
