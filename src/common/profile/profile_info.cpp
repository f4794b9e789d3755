#include "src/common/profile/profile_info.h"

#include "src/common/profile/json_fields.h"

namespace vantrell::common::profile {

ProfileInfo::ProfileInfo(const nlohmann::json& json) {
  require_field(json, "id", id);
  require_field(json, "author", author);
  require_field(json, "caption", caption);
  require_field(json, "maintainer", maintainer);
  require_field(json, "revision", revision);
  require_field(json, "url", url);
  require_field(json, "file_size", file_size);
  require_field(json, "datetime", datetime);
  read_field(json, "download_count", download_count);
  read_field(json, "exports", exports);
  read_field(json, "updated_at", updated_at);
  read_field(json, "description", description);
  read_field(json, "tags", tags);
  read_field(json, "local_path", local_path);
  read_field(json, "is_published", is_published);
  read_field(json, "is_photo_enabled", is_photo_enabled);
  read_field(json, "is_video_enabled", is_video_enabled);
  read_field(json, "ISO_index", ISO_index);
  read_field(json, "expand_mode", expand_mode);
  read_field(json, "expand_impact", expand_impact);
  read_field(json, "color_type", color_type);
  read_field(json, "film_type", film_type);
}

void to_json(nlohmann::json& json, const Exports& exports) {
  json = nlohmann::json{{"count", exports.count}, {"files", exports.files}};
}

void from_json(const nlohmann::json& json, Exports& exports) {
  read_field(json, "count", exports.count);
  read_field(json, "files", exports.files);
}

void to_json(nlohmann::json& json, const ProfileInfo& info) {
  network::to_json(json, static_cast<const network::ProfileInfoProtocol&>(info));
  json["download_count"] = info.download_count;
  json["datetime"] = info.datetime;
  json["ISO_index"] = info.ISO_index;
  json["expand_mode"] = info.expand_mode;
  json["expand_impact"] = info.expand_impact;
  json["color_type"] = info.color_type;
  json["film_type"] = info.film_type;
  json["exports"] = info.exports;
}

}  // namespace vantrell::common::profile
