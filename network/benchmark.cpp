/*
 * Converts benchmark records from and to JSON. The readers check that the required keys exist
 * before touching a value, so a missing key comes back as an error while a wrong type throws.
 * Reading hardware runs the measurement reader on its members, and the writers use the same keys,
 * so their output can be read back.
 */
#include "network/benchmark.h"

#include <initializer_list>

#include "network/json_number.h"

namespace vantrell::benchmark {
namespace {

bool has_all(const nlohmann::json& json, std::initializer_list<const char*> keys) {
  // A value that is not an object counts as lacking the keys, so it yields the 604 error.
  if (!json.is_object()) return false;
  for (const char* key : keys) {
    if (!json.contains(key)) return false;
  }
  return true;
}

// A number as an unsigned 64-bit value; a boolean is a type error.
std::uint64_t get_u64(const nlohmann::json& json, const char* key) {
  const nlohmann::json& value = json.at(key);
  // Floating-point numbers pass this test too and go on to get_number.
  if (!value.is_number()) {
    throw nlohmann::json::type_error::create(
        302, std::string("type must be number, but is ") + value.type_name(), &value);
  }
  return network::get_number<std::uint64_t>(value);
}

}  // namespace

Error read(const nlohmann::json& json, Resolution& resolution) {
  if (!has_all(json, {"id", "name", "width", "height"})) {
    return Error(604, "Resolution json format error");
  }
  resolution.id = json.at("id").get<std::string>();
  resolution.name = json.at("name").get<std::string>();
  resolution.width = get_u64(json, "width");
  resolution.height = get_u64(json, "height");
  return {};
}

Error read(const nlohmann::json& json, Measurement& measurement) {
  if (!has_all(json, {"count", "duration"})) return Error(604, "Measurement json format error");
  measurement.count = network::get_number<std::int32_t>(json.at("count"));
  measurement.duration = get_u64(json, "duration");
  return {};
}

Error read(const nlohmann::json& json, Hardware& hardware) {
  if (!has_all(json, {"id", "name", "measurement"})) {
    return Error(604, "Hardware json format error");
  }
  hardware.id = json.at("id").get<std::string>();
  hardware.name = json.at("name").get<std::string>();
  // This key is optional: when it is absent the short circuit skips at(), which would throw, and
  // the flag becomes false.
  hardware.is_published = json.contains("is_published") && json.at("is_published").get<bool>();
  // emplace keeps an existing entry, so without this a reused record would hold on to old
  // measurements.
  hardware.measurement.clear();
  for (const auto& [name, value] : json.at("measurement").items()) {
    Measurement measurement;
    // Returning here leaves the hardware record partly filled, with the id, name and earlier
    // measurements already replaced.
    if (Error error = read(value, measurement)) return error;
    hardware.measurement.emplace(name, measurement);
  }
  return {};
}

void to_json(nlohmann::json& json, const Measurement& measurement) {
  json = {{"count", measurement.count}, {"duration", measurement.duration}};
}

void to_json(nlohmann::json& json, const Hardware& hardware) {
  // Pairs that begin with a string make the library build an object instead of an array.
  json = {{"id", hardware.id},
          {"name", hardware.name},
          {"is_published", hardware.is_published},
          {"measurement", hardware.measurement}};
}

}  // namespace vantrell::benchmark
