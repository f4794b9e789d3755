#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "src/common/profile/profile_info_protocol.h"

namespace vantrell::camera {

// A camera profile record: the common profile members, then the camera it belongs to.
struct ProfileInfo : network::ProfileInfoProtocol {
  std::string vendor_id;
  std::string model_id;
  std::string format_id;

  ProfileInfo() = default;
  // Reads every listed key the object has; absent keys keep their defaults. A JSON value that
  // is not an object, or a member of the wrong type (an integer member takes only an integer
  // its type holds), raises the JSON library's exception.
  explicit ProfileInfo(const nlohmann::json& json);

  friend bool operator==(const ProfileInfo&, const ProfileInfo&) = default;
};

void to_json(nlohmann::json& json, const ProfileInfo& info);

}  // namespace vantrell::camera
