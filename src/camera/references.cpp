/*
 * Converts the camera vendor, model and format records to and from JSON and gathers them into one
 * set of reference lists. Each record type has a single field list that its constructor and its
 * to_json share, so a key changed there changes both directions, and a member left out is neither
 * read nor written.
 */
#include "src/camera/references.h"

#include "src/common/profile/json_fields.h"

namespace vantrell::camera {

using common::profile::Field;
using common::profile::make_fields;
using common::profile::read_fields;
using common::profile::write_object;

namespace {

constexpr auto kVendorFields = make_fields(Field{"id", &Vendor::id}, Field{"name", &Vendor::name},
                                           Field{"caption", &Vendor::caption},
                                           Field{"description", &Vendor::description});

constexpr auto kModelFields = make_fields(Field{"id", &Model::id}, Field{"name", &Model::name},
                                          Field{"caption", &Model::caption},
                                          Field{"description", &Model::description},
                                          Field{"formats", &Model::formats},
                                          Field{"vendor_id", &Model::vendor_id});

// An absent revision stays 1. The member is a 32-bit integer, so 2147483647 is accepted,
// 2147483648 raises the out-of-range error, and 2.0 raises a type error.
constexpr auto kFormatFields = make_fields(Field{"id", &Format::id}, Field{"revision", &Format::revision},
                                           Field{"vendor_id", &Format::vendor_id},
                                           Field{"types", &Format::types}, Field{"name", &Format::name},
                                           Field{"description", &Format::description});

}  // namespace

Vendor::Vendor(const nlohmann::json& json) { read_fields(json, *this, kVendorFields); }

Model::Model(const nlohmann::json& json) { read_fields(json, *this, kModelFields); }

Format::Format(const nlohmann::json& json) { read_fields(json, *this, kFormatFields); }

namespace {

// Appends one record per element of document[key]; a single value counts as one element.
template <typename Record>
void read_list(const nlohmann::json& document, const char* key, std::vector<Record>& out) {
  // A document that is not an object adds nothing here, whereas a record built from such a value
  // throws.
  if (!document.is_object()) return;
  const auto it = document.find(key);
  // Null counts as missing only for the whole member; a null inside the array reaches the record's
  // constructor, which throws.
  if (it == document.end() || it->is_null()) return;
  if (!it->is_array()) {
    // A lone object under "camera_vendors" gives one Vendor; a lone string there throws, since the
    // constructor needs an object.
    out.emplace_back(*it);
    return;
  }
  for (const auto& element : *it) out.emplace_back(element);
}

}  // namespace

// The lists fill a local object, so an exception from any record discards them all.
References References::from_json(const nlohmann::json& document) {
  References references;
  read_list(document, "camera_formats", references.formats);
  read_list(document, "camera_models", references.models);
  read_list(document, "camera_vendors", references.vendors);
  return references;
}

// Replaces whatever json held and writes empty members too. The JSON library finds this overload
// by the argument's namespace when a Vendor is converted to json.
void to_json(nlohmann::json& json, const Vendor& vendor) { write_object(json, vendor, kVendorFields); }

void to_json(nlohmann::json& json, const Model& model) { write_object(json, model, kModelFields); }

void to_json(nlohmann::json& json, const Format& format) { write_object(json, format, kFormatFields); }

}  // namespace vantrell::camera
