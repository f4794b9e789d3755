#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrell::camera {

// Each record reads every listed key its JSON object has (absent keys keep their
// defaults, unlisted keys are ignored) and writes every member under its key. A JSON value
// that is not an object, or a member of the wrong type (an integer member takes only an
// integer its type holds), raises the JSON library's exception.

struct Vendor {
  std::string id;
  std::string name;
  std::string caption;
  std::string description;

  Vendor() = default;
  explicit Vendor(const nlohmann::json& json);
  friend bool operator==(const Vendor&, const Vendor&) = default;
};

struct Model {
  std::string id;
  std::string name;
  std::string caption;
  std::string description;
  std::vector<std::string> formats;  // format ids
  std::string vendor_id;

  Model() = default;
  explicit Model(const nlohmann::json& json);
  friend bool operator==(const Model&, const Model&) = default;
};

struct Format {
  std::string id;
  std::int32_t revision = 1;
  std::string vendor_id;
  std::vector<std::string> types;
  std::string name;
  std::string description;

  Format() = default;
  explicit Format(const nlohmann::json& json);
  friend bool operator==(const Format&, const Format&) = default;
};

// The camera reference lists of "get-camera-references" and of the bundle's
// "references.json".
struct References {
  std::vector<Vendor> vendors;
  std::vector<Model> models;
  std::vector<Format> formats;

  // Reads "camera_formats", "camera_models" and "camera_vendors" in that order; a missing
  // or null member adds nothing, a single non-array value adds one record; an element that
  // is not a valid record raises the JSON library's exception.
  static References from_json(const nlohmann::json& document);

  friend bool operator==(const References&, const References&) = default;
};

void to_json(nlohmann::json& json, const Vendor& vendor);
void to_json(nlohmann::json& json, const Model& model);
void to_json(nlohmann::json& json, const Format& format);

}  // namespace vantrell::camera
