#include "src/common/profile/profile_info_protocol.h"

#include "src/common/profile/json_fields.h"

namespace vantrell::network {

using common::profile::read_field;

ProfileInfoProtocol::ProfileInfoProtocol(const nlohmann::json& json) {
  read_field(json, "id", id);
  read_field(json, "url", url);
  read_field(json, "file_size", file_size);
  read_field(json, "revision", revision);
  read_field(json, "updated_at", updated_at);
  read_field(json, "local_path", local_path);
  read_field(json, "caption", caption);
  read_field(json, "description", description);
  read_field(json, "author", author);
  read_field(json, "maintainer", maintainer);
  read_field(json, "tags", tags);
  read_field(json, "is_published", is_published);
  read_field(json, "is_photo_enabled", is_photo_enabled);
  read_field(json, "is_video_enabled", is_video_enabled);
}

void to_json(nlohmann::json& json, const ProfileInfoProtocol& info) {
  json = nlohmann::json{{"id", info.id},
                        {"url", info.url},
                        {"file_size", info.file_size},
                        {"revision", info.revision},
                        {"updated_at", info.updated_at},
                        {"local_path", info.local_path},
                        {"caption", info.caption},
                        {"description", info.description},
                        {"author", info.author},
                        {"maintainer", info.maintainer},
                        {"tags", info.tags},
                        {"is_published", info.is_published},
                        {"is_photo_enabled", info.is_photo_enabled},
                        {"is_video_enabled", info.is_video_enabled}};
}

}  // namespace vantrell::network
