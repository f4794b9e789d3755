#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/error.h"
#include "common/expected.h"
#include "src/camera/profile_storage.h"
#include "src/film/profile_storage.h"

namespace vantrell::platform {

// Setting keys.
inline constexpr const char* kAccessTokenKey = "__ACCESS_TOKEN__";
inline constexpr const char* kRestUrlKey = "__REST_URL__";
inline constexpr const char* kDownloadModeKey = "__DOWNLOAD_MODE__";

// File names inside the storage root.
inline constexpr const char* kSettingsFile = "settings.json";
inline constexpr const char* kIdentityFile = "identity.json";

struct ContainerOptions {
  // The storage root to use instead of the one derived from the container id.
  std::string root_path{};
  // Open settings and stores read-only and create nothing: every write gives 604.
  bool read_only = false;
  // The stores' test mode; absent: whether VANTRELL_TEST_MODE_PROFILES is set.
  std::optional<bool> test_mode{};
};

// The installation identity: the cuid, its Ed25519 private key text (base58 with check),
// the user's name and full name.
struct Identity {
  std::string cuid;
  std::string private_key;
  std::string name;
  std::string full_name;

  friend bool operator==(const Identity&, const Identity&) = default;
};

// The user's profile container: the storage root with its LUT folders and the three
// profile stores, the settings (a JSON object in settings.json, mode 0600) and the identity
// (identity.json, mode 0600). Folders it creates have mode 0700. Paths use '/'.
class User {
  struct Private {};

 public:
  // Opens (and unless read-only, creates) the container of that id; 400 when the id is not
  // a safe name or the root folders cannot be made.
  static nonstd::expected<std::shared_ptr<User>, Error> open(const std::string& container_id,
                                                             const ContainerOptions& options = {});

  User(Private, std::string container_id, std::string root, const ContainerOptions& options);
  User(const User&) = delete;
  User& operator=(const User&) = delete;

  const std::string& get_container_id() const noexcept { return container_id_; }
  // The storage root, without a trailing '/'; a stored local_path is appended to it.
  const std::string& get_storage_root() const noexcept { return root_; }
  // Folder for program data such as the OpenCL program cache ("opencl_cache").
  std::string get_data_folder() const;

  // "<root>/LUTs/camera" (film, print); with relative set, without the root in front.
  std::string get_camera_folder(bool relative = false) const;
  std::string get_film_folder(bool relative = false) const;
  std::string get_print_folder(bool relative = false) const;
  std::string get_camera_cache_folder() const;
  std::string get_film_cache_folder() const;
  std::string get_print_cache_folder() const;
  // The kind's folder, '/', the id and ".clut" or ".mlut"; empty when the id is not a safe
  // file name (is_safe_id).
  std::string get_camera_file_path(const std::string& id, bool relative = false) const;
  std::string get_film_file_path(const std::string& id, bool relative = false) const;
  std::string get_print_file_path(const std::string& id, bool relative = false) const;

  std::shared_ptr<camera::ProfileStorage> get_camera_storage() const { return camera_; }
  std::shared_ptr<film::ProfileStorage> get_film_storage() const { return film_; }
  std::shared_ptr<film::ProfileStorage> get_print_storage() const { return print_; }

  // The stored value, or 602 when the key is not stored.
  nonstd::expected<nlohmann::json, Error> get_setting(const std::string& key) const;
  // Stores the value under the key and writes the settings file; 604 "Preference db is read
  // only" when the container is read-only, 400 when the file cannot be written.
  Error set_setting(const nlohmann::json& value, const std::string& key);

  std::string get_cuid() const;
  std::string get_private_key() const;
  std::string get_user_name() const;
  std::string get_full_name() const;
  // Replaces the identity and writes the identity file; codes as for set_setting.
  Error set_identity(const Identity& identity);

  bool is_read_only() const noexcept { return read_only_; }

 private:
  std::string container_id_;
  std::string root_;
  bool read_only_;
  mutable std::mutex mutex_;
  nlohmann::json settings_;
  Identity identity_;
  std::shared_ptr<camera::ProfileStorage> camera_;
  std::shared_ptr<film::ProfileStorage> film_;
  std::shared_ptr<film::ProfileStorage> print_;
};

}  // namespace vantrell::platform
