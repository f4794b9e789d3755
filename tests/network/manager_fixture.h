#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "network/camera_updates_manager.h"
#include "network/profile_updates_manager.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"
#include "tests/network/fetch_fixture.h"

namespace vantrell::network::testing {

// One listed profile as the service's list gives it.
struct Listed {
  Listed(std::string id, std::int32_t revision = 2, bool is_published = true,
         bool is_video_enabled = true)
      : id(std::move(id)),
        revision(revision),
        is_published(is_published),
        is_video_enabled(is_video_enabled) {}

  std::string id;
  std::int32_t revision = 2;
  bool is_published = true;
  bool is_video_enabled = true;
  std::string url{};
  std::uint64_t file_size = 0;
  // The served file (not listed).
  std::string bytes{};

  nlohmann::json json() const {
    return {{"id", id},
            {"author", "a"},
            {"caption", "caption " + id},
            {"maintainer", "m"},
            {"revision", revision},
            {"url", url},
            {"file_size", file_size},
            {"datetime", 5},
            {"is_published", is_published},
            {"is_video_enabled", is_video_enabled}};
  }
};

inline nlohmann::json list_of(const std::vector<Listed>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const Listed& entry : entries) list.push_back(entry.json());
  return list;
}

// A profile file made by the project's writer (sealed with a fresh nonce each time).
inline std::string profile_bytes(const std::string& id, bool camera) {
  const Bytes key(32, 7);
  const auto lut = profile_writer::encode_lut_image(profile_writer::identity_cube(2));
  const auto bytes = camera ? profile_writer::make_clut_bytes({{"nsid", id}}, lut, key)
                            : profile_writer::make_mlut_bytes({{"nsid", id}}, {lut}, key);
  return std::string(bytes.begin(), bytes.end());
}

// Managers on the fake service for a user signed in with the fixture's token.
class ManagerTest : public FetchTest {
 protected:
  // A container of its own in the test folder, signed in like the fixture's.
  std::shared_ptr<platform::User> signed_in_user(const std::string& name,
                                                 platform::ContainerOptions options = {}) {
    options.root_path = folder_ / name;
    const bool read_only = std::exchange(options.read_only, false);
    auto user = open_user(options);
    EXPECT_FALSE(user->set_identity({kCuid, identity_.private_key, "ada", "Ada Lovelace"}));
    EXPECT_FALSE(user->set_setting(kToken, platform::kAccessTokenKey));
    if (!read_only) return user;
    options.read_only = true;
    return open_user(options);
  }

  // The manager, made with VANTRELL_TEST_MODE_PROFILES set when test_mode.
  template <class Manager>
  std::unique_ptr<Manager> manager(std::shared_ptr<platform::User> user, bool test_mode = false) {
    if (test_mode) ::setenv("VANTRELL_TEST_MODE_PROFILES", "1", 1);
    ::testing::internal::CaptureStdout();
    std::unique_ptr<Manager> made;
    if constexpr (std::is_same_v<Manager, camera::UpdatesManager>) {
      made = std::make_unique<Manager>(service_->url(), std::move(user), service_keys_.private_key,
                                       "Vantrell Film Ofx", 5);
    } else {
      made = std::make_unique<Manager>(service_->url(), std::move(user), service_keys_.private_key,
                                       "Vantrell Film Ofx");
    }
    ::testing::internal::GetCapturedStdout();
    ::unsetenv("VANTRELL_TEST_MODE_PROFILES");
    return made;
  }

  // A listed profile whose file the service serves (the client signs its address).
  Listed served(const std::string& id, bool camera, std::int32_t revision = 2) {
    const std::string bytes = profile_bytes(id, camera);
    Listed entry(id, revision);
    entry.file_size = bytes.size();
    entry.bytes = bytes;
    entry.url = service_->serve_file(id + (camera ? ".clut" : ".mlut"), {200, bytes});
    return entry;
  }

  // Runs the update and waits for its completion.
  static std::vector<std::string> run_update(ProfilesManager& manager, EventLog& log) {
    auto holder = manager.update();
    log.attach(*holder);
    EXPECT_TRUE(log.wait());
    auto events = log.events();
    std::erase(events, "progress");
    return events;
  }
};

}  // namespace vantrell::network::testing
