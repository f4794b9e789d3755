// The ProfileInfo readers (film and camera) and ProfileInfoProtocol over JSON (mode 0) and
// MessagePack (mode 1). A document either fails to parse with the JSON library's parse error, or
// each reader gives the library's exception or a record whose members are exactly the document's
// values, which writes and reads back equal through both forms.

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_target.h"
#include "fuzz/json_input.h"
#include "src/camera/profile_info.h"
#include "src/common/profile/msgpack.h"
#include "src/common/profile/profile_info.h"

namespace vantrell::fuzz {
namespace {

VANTRELL_FUZZ_TARGET(profile_info);

using nlohmann::json;

// A key the document lacks is skipped, so the default a reader fills in goes unchecked. The same
// happens when document is not an object, since find then returns end().
template <typename T>
void check_member(const json& document, const char* key, const T& member) {
  const auto it = document.find(key);
  if (it == document.end()) return;
  // The JSON library compares 3 and 3.0 as equal, so the comparison below would let a float read
  // into an integer member pass. bool is integral in C++ but not an integer in JSON, hence its
  // exclusion.
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    FUZZ_CHECK(it->is_number_integer(), std::string(key) + " read from a non-integer");
  }
  FUZZ_CHECK(*it == json(member), std::string(key) + " differs: " + it->dump());
}

void check_protocol(const json& d, const network::ProfileInfoProtocol& r) {
  check_member(d, "id", r.id);
  check_member(d, "url", r.url);
  check_member(d, "file_size", r.file_size);
  check_member(d, "revision", r.revision);
  check_member(d, "updated_at", r.updated_at);
  check_member(d, "local_path", r.local_path);
  check_member(d, "caption", r.caption);
  check_member(d, "tags", r.tags);
  check_member(d, "is_published", r.is_published);
}

// Chosen for the bare protocol record, which has nothing to check beyond check_protocol; the other
// two record types match their own overloads exactly.
void check_extra(const json& d, const network::ProfileInfoProtocol&) {}

void check_extra(const json& d, const common::profile::ProfileInfo& r) {
  check_member(d, "download_count", r.download_count);
  check_member(d, "datetime", r.datetime);
  check_member(d, "ISO_index", r.ISO_index);
  check_member(d, "expand_mode", r.expand_mode);
  check_member(d, "color_type", r.color_type);
  check_member(d, "film_type", r.film_type);
  // The const operator[] requires the key to exist, so contains must come first.
  if (d.contains("exports")) {
    check_member(d["exports"], "count", r.exports.count);
    check_member(d["exports"], "files", r.exports.files);
  }
}

void check_extra(const json& d, const camera::ProfileInfo& r) {
  check_member(d, "vendor_id", r.vendor_id);
  check_member(d, "model_id", r.model_id);
  check_member(d, "format_id", r.format_id);
}

template <typename Record>
void check_reader(const json& document) {
  std::optional<Record> record;
  // Only the first read may throw. The writes and second reads below stand outside the try, so a
  // JSON exception from them escapes and ends the run as a failure.
  try {
    record.emplace(document);
  } catch (const json::exception&) {
    return;
  }
  // Needed before the member checks, which find no key in a non-object and would pass without
  // comparing anything.
  FUZZ_CHECK(document.is_object(), "a record from a non-object");
  check_protocol(document, *record);
  check_extra(document, *record);
  const json written = *record;
  FUZZ_CHECK(Record(written) == *record, "JSON form reads back different");
  const auto packed = common::profile::pack(written);
  FUZZ_CHECK(Record(common::profile::unpack(packed.data(), packed.size())) == *record,
             "MessagePack form reads back different");
}

void profile_info_one(Input input) {
  const auto parsed = json_document(input);
  if (!parsed) return;
  const json& document = *parsed;
  check_reader<common::profile::ProfileInfo>(document);
  check_reader<camera::ProfileInfo>(document);
  check_reader<network::ProfileInfoProtocol>(document);
}

Seeds profile_info_seeds() {
  common::profile::ProfileInfo film;
  film.id = "kodak-vision3-250d";
  film.revision = 4;
  film.file_size = 123456;
  film.datetime = 1700000000;
  film.exports = {2, 3};
  film.expand_impact = 0.5f;
  camera::ProfileInfo camera;
  camera.id = "arri-alexa-logc";
  camera.vendor_id = "arri";
  camera.updated_at = -5;
  Seeds seeds;
  // Two records in two forms make four seeds; json_document takes mode byte 0 as JSON text and 1
  // as MessagePack.
  for (const json& document : {json(film), json(camera)}) {
    seeds.push_back(bytes_of(document.dump(), 0));
    seeds.push_back(bytes_of(common::profile::pack(document), 1));
  }
  return seeds;
}

}  // namespace
}  // namespace vantrell::fuzz
