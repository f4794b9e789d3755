#include "src/camera/references.h"

#include "src/common/profile/json_fields.h"

namespace vantrell::camera {

using common::profile::read_field;

Vendor::Vendor(const nlohmann::json& json) {
  read_field(json, "id", id);
  read_field(json, "name", name);
  read_field(json, "caption", caption);
  read_field(json, "description", description);
}

Model::Model(const nlohmann::json& json) {
  read_field(json, "id", id);
  read_field(json, "name", name);
  read_field(json, "caption", caption);
  read_field(json, "description", description);
  read_field(json, "formats", formats);
  read_field(json, "vendor_id", vendor_id);
}

Format::Format(const nlohmann::json& json) {
  read_field(json, "id", id);
  read_field(json, "revision", revision);
  read_field(json, "vendor_id", vendor_id);
  read_field(json, "types", types);
  read_field(json, "name", name);
  read_field(json, "description", description);
}

namespace {

// Appends one record per element of document[key]; a single value counts as one element.
template <typename Record>
void read_list(const nlohmann::json& document, const char* key, std::vector<Record>& out) {
  if (!document.is_object()) return;
  const auto it = document.find(key);
  if (it == document.end() || it->is_null()) return;
  if (!it->is_array()) {
    out.emplace_back(*it);
    return;
  }
  for (const auto& element : *it) out.emplace_back(element);
}

}  // namespace

References References::from_json(const nlohmann::json& document) {
  References references;
  read_list(document, "camera_formats", references.formats);
  read_list(document, "camera_models", references.models);
  read_list(document, "camera_vendors", references.vendors);
  return references;
}

void to_json(nlohmann::json& json, const Vendor& vendor) {
  json = nlohmann::json{{"id", vendor.id},
                        {"name", vendor.name},
                        {"caption", vendor.caption},
                        {"description", vendor.description}};
}

void to_json(nlohmann::json& json, const Model& model) {
  json = nlohmann::json{{"id", model.id},
                        {"name", model.name},
                        {"caption", model.caption},
                        {"description", model.description},
                        {"formats", model.formats},
                        {"vendor_id", model.vendor_id}};
}

void to_json(nlohmann::json& json, const Format& format) {
  json = nlohmann::json{{"id", format.id},
                        {"revision", format.revision},
                        {"vendor_id", format.vendor_id},
                        {"types", format.types},
                        {"name", format.name},
                        {"description", format.description}};
}

}  // namespace vantrell::camera
