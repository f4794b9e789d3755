// camera::References::from_json over JSON (mode 0) and MessagePack (mode 1). It gives the JSON
// library's exception, or one record per element of each list (one for a single object), each
// of which writes and reads back equal.

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_target.h"
#include "fuzz/json_input.h"
#include "src/camera/references.h"
#include "src/common/profile/msgpack.h"

namespace vantrell::fuzz {
namespace {

VANTRELL_FUZZ_TARGET(references);

using nlohmann::json;

// The number of records the reader must give for one key: 0 when the document is no object or the
// key is missing or null, the length of an array, and 1 for any other value. An empty array gives
// 0, a lone object 1.
std::size_t expected_count(const json& document, const char* key) {
  if (!document.is_object() || !document.contains(key) || document[key].is_null()) return 0;
  return document[key].is_array() ? document[key].size() : 1;
}

template <typename Record>
void check_list(const json& document, const char* key, const std::vector<Record>& records) {
  FUZZ_CHECK(records.size() == expected_count(document, key), std::string("count of ") + key);
  for (const Record& record : records) {
    FUZZ_CHECK(Record(json(record)) == record, std::string("a record of ") + key + " reads back different");
  }
}

void references_one(Input input) {
  const auto parsed = json_document(input);
  if (!parsed) return;
  const json& document = *parsed;
  camera::References references;
  // Covers from_json alone, so a JSON exception while check_list writes or rereads a record is not
  // taken for a refused document.
  try {
    references = camera::References::from_json(document);
  } catch (const json::exception&) {
    return;
  }
  check_list(document, "camera_vendors", references.vendors);
  check_list(document, "camera_models", references.models);
  check_list(document, "camera_formats", references.formats);
}

Seeds references_seeds() {
  camera::Vendor vendor;
  vendor.id = "arri";
  vendor.name = "Arri";
  camera::Model model;
  model.id = "alexa";
  model.formats = {"logc", "raw"};
  model.vendor_id = "arri";
  camera::Format format;
  format.id = "logc";
  format.revision = 3;
  format.types = {"video"};
  // The three keys cover a list of one, a repeated element and a lone object without a list. Their
  // expected counts are 1, 2 and 1, so dropping the second, equal model would be noticed.
  const json document{{"camera_vendors", {vendor}}, {"camera_models", {model, model}},
                      {"camera_formats", format}};
  return {bytes_of(document.dump(), 0), bytes_of(common::profile::pack(document), 1)};
}

}  // namespace
}  // namespace vantrell::fuzz
