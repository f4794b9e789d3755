#pragma once

#include <gtest/gtest.h>

#include <string>

#include "src/camera/profile_info.h"
#include "src/camera/references.h"
#include "src/container/user.h"

namespace vantrell::testing {

// A published camera profile of that vendor and model, for video.
inline void add_camera_profile(platform::User& user, const std::string& id, const std::string& caption,
                               const std::string& vendor_id, const std::string& model_id) {
  camera::ProfileInfo profile;
  profile.id = id;
  profile.caption = caption;
  profile.vendor_id = vendor_id;
  profile.model_id = model_id;
  profile.local_path = "/LUTs/camera/" + id + ".clut";
  profile.revision = 1;
  profile.is_published = true;
  ASSERT_FALSE(user.get_camera_storage()->update_profile(profile));
}

// Vendor and model records whose name and caption are `caption`.
inline camera::Vendor camera_vendor(const std::string& id, const std::string& caption) {
  camera::Vendor made;
  made.id = id;
  made.name = caption;
  made.caption = caption;
  return made;
}
inline camera::Model camera_model(const std::string& id, const std::string& caption, const std::string& vendor_id) {
  camera::Model made;
  made.id = id;
  made.name = caption;
  made.caption = caption;
  made.vendor_id = vendor_id;
  return made;
}

// The camera store of the tests: the vendors Arri (models Alexa with the camera profiles
// "LogC3" and "LogC4", and Amira with none) and Red (no models).
inline void fill_camera_store(platform::User& user) {
  camera::References references;
  references.vendors = {camera_vendor("arri", "Arri"), camera_vendor("red", "Red")};
  references.models = {camera_model("alexa", "Alexa", "arri"), camera_model("amira", "Amira", "arri")};
  ASSERT_FALSE(user.get_camera_storage()->update_references(references));
  add_camera_profile(user, "logc4", "LogC4", "arri", "alexa");
  add_camera_profile(user, "logc3", "LogC3", "arri", "alexa");
}

}  // namespace vantrell::testing
