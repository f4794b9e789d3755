#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "src/common/profile/profile_info_protocol.h"

namespace vantrell::common::profile {

// The export figures of a film or print profile ("exports": {"count", "files"}).
struct Exports {
  std::int32_t count = 0;
  std::int32_t files = 0;

  friend bool operator==(const Exports&, const Exports&) = default;
};

// A film or print-media profile record.
struct ProfileInfo : network::ProfileInfoProtocol {
  std::int32_t download_count = 0;
  std::int64_t datetime = 0;
  std::int32_t ISO_index = 0;
  std::int32_t expand_mode = -1;
  float expand_impact = 0.0f;
  std::int32_t color_type = 0;
  std::int32_t film_type = 0;
  Exports exports;

  ProfileInfo() = default;
  // One element of a film or print profile list. "id", "author", "caption", "maintainer",
  // "revision", "url", "file_size" and "datetime" are required: a missing one raises the
  // JSON library's out-of-range exception ("key '<key>' not found"). Every other key is
  // read when present. A member of the wrong type (an integer member takes only an integer
  // its type holds) raises the JSON library's exception.
  explicit ProfileInfo(const nlohmann::json& json);

  friend bool operator==(const ProfileInfo&, const ProfileInfo&) = default;
};

void to_json(nlohmann::json& json, const Exports& exports);
void from_json(const nlohmann::json& json, Exports& exports);

// Replaces json with an object holding every member under its key; the JSON constructor
// reads it back to an equal record.
void to_json(nlohmann::json& json, const ProfileInfo& info);

}  // namespace vantrell::common::profile
