/*
 * Ties three camera members to their JSON keys through one field list, which both reading and
 * writing walk after the base record has handled its own members.
 */
#include "src/camera/profile_info.h"

#include "src/common/profile/json_fields.h"

namespace vantrell::camera {
namespace {

using common::profile::Field;

constexpr auto kFields = common::profile::make_fields(Field{"vendor_id", &ProfileInfo::vendor_id},
                                                      Field{"model_id", &ProfileInfo::model_id},
                                                      Field{"format_id", &ProfileInfo::format_id});

}  // namespace

ProfileInfo::ProfileInfo(const nlohmann::json& json) : network::ProfileInfoProtocol(json) {
  common::profile::read_fields(json, *this, kFields);
}

void to_json(nlohmann::json& json, const ProfileInfo& info) {
  network::to_json(json, static_cast<const network::ProfileInfoProtocol&>(info));
  // write_fields keeps a json that is already an object, so these keys join those the base has
  // written.
  common::profile::write_fields(json, info, kFields);
}

}  // namespace vantrell::camera
