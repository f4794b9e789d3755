#include "src/camera/profile_info.h"

#include "src/common/profile/json_fields.h"

namespace vantrell::camera {

ProfileInfo::ProfileInfo(const nlohmann::json& json) : network::ProfileInfoProtocol(json) {
  common::profile::read_field(json, "vendor_id", vendor_id);
  common::profile::read_field(json, "model_id", model_id);
  common::profile::read_field(json, "format_id", format_id);
}

void to_json(nlohmann::json& json, const ProfileInfo& info) {
  network::to_json(json, static_cast<const network::ProfileInfoProtocol&>(info));
  json["vendor_id"] = info.vendor_id;
  json["model_id"] = info.model_id;
  json["format_id"] = info.format_id;
}

}  // namespace vantrell::camera
