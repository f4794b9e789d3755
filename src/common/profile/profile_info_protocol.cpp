/*
 * Reads and writes the shared profile members through one key table, so both directions use the
 * same names. Reading fills a record that already holds the struct's defaults.
 */
#include "src/common/profile/profile_info_protocol.h"

#include "src/common/profile/json_fields.h"

namespace vantrell::network {
namespace {

using common::profile::Field;
using R = ProfileInfoProtocol;

// A member without an entry here is neither read nor written, although operator== still compares
// it.
constexpr auto kFields = common::profile::make_fields(
    Field{"id", &R::id}, Field{"url", &R::url}, Field{"file_size", &R::file_size},
    Field{"revision", &R::revision}, Field{"updated_at", &R::updated_at},
    Field{"local_path", &R::local_path}, Field{"caption", &R::caption},
    Field{"description", &R::description}, Field{"author", &R::author},
    Field{"maintainer", &R::maintainer}, Field{"tags", &R::tags},
    Field{"is_published", &R::is_published}, Field{"is_photo_enabled", &R::is_photo_enabled},
    Field{"is_video_enabled", &R::is_video_enabled});

}  // namespace

ProfileInfoProtocol::ProfileInfoProtocol(const nlohmann::json& json) {
  common::profile::read_fields(json, *this, kFields);
}

void to_json(nlohmann::json& json, const ProfileInfoProtocol& info) {
  common::profile::write_object(json, info, kFields);
}

}  // namespace vantrell::network
