#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace vantrell::network {

// The leading members of every profile record, as the profile service lists them.
struct ProfileInfoProtocol {
  std::string id;
  std::string url;
  std::uint64_t file_size = 0;
  std::int32_t revision = 0;
  std::int64_t updated_at = 0;
  // The profile file's path below the storage root, e.g. "/LUTs/film/<id>.mlut".
  std::string local_path;
  std::string caption;
  std::string description;
  std::string author;
  std::string maintainer;
  std::string tags;
  bool is_published = false;
  bool is_photo_enabled = true;
  bool is_video_enabled = true;

  ProfileInfoProtocol() = default;
  // Reads every listed key the object has; absent keys keep their defaults. A JSON value that
  // is not an object, or a member of the wrong type (an integer member takes only an integer
  // its type holds), raises the JSON library's exception.
  explicit ProfileInfoProtocol(const nlohmann::json& json);

  friend bool operator==(const ProfileInfoProtocol&, const ProfileInfoProtocol&) = default;
};

// Replaces json with an object holding every member under its key.
void to_json(nlohmann::json& json, const ProfileInfoProtocol& info);

}  // namespace vantrell::network
