/*
 * Moves the extended profile record to and from JSON through tables that pair each key with a
 * member. Construction checks the required keys, lets the base class read the shared members and
 * then reads those declared here; writing keeps the same order, base first.
 */
#include "src/common/profile/profile_info.h"

#include "src/common/profile/json_fields.h"

namespace vantrell::common::profile {
namespace {

using R = ProfileInfo;

constexpr auto kFields = make_fields(
    Field{"download_count", &R::download_count}, Field{"datetime", &R::datetime},
    Field{"ISO_index", &R::ISO_index}, Field{"expand_mode", &R::expand_mode},
    Field{"expand_impact", &R::expand_impact}, Field{"color_type", &R::color_type},
    Field{"film_type", &R::film_type}, Field{"exports", &R::exports});

constexpr auto kExportsFields = make_fields(Field{"count", &Exports::count}, Field{"files", &Exports::files});

// The object, once it holds every key a profile list element must have.
const nlohmann::json& with_required_keys(const nlohmann::json& json) {
  for (const char* key : {"id", "author", "caption", "maintainer", "revision", "url", "file_size", "datetime"}) {
    // at() is called only for its exception, which it also raises when the value is not an object.
    json.at(key);
  }
  return json;
}

}  // namespace

// The check runs inside the base initialiser, so a missing key throws before a member is read.
ProfileInfo::ProfileInfo(const nlohmann::json& json)
    : network::ProfileInfoProtocol(with_required_keys(json)) {
  read_fields(json, *this, kFields);
}

void to_json(nlohmann::json& json, const Exports& exports) {
  write_object(json, exports, kExportsFields);
}

void from_json(const nlohmann::json& json, Exports& exports) { read_fields(json, exports, kExportsFields); }

void to_json(nlohmann::json& json, const ProfileInfo& info) {
  // The base writer replaces json as a whole, so it has to run before write_fields; the other way
  // round it would discard these keys.
  network::to_json(json, static_cast<const network::ProfileInfoProtocol&>(info));
  write_fields(json, info, kFields);
}

}  // namespace vantrell::common::profile
