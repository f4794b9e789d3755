/*
 * Ties together one container's folders, its three profile stores, its settings and its identity.
 * open() settles the root, makes the folders unless the container is read-only, and constructs the
 * object, which loads both JSON files once and opens the stores. Settings and identity are then
 * answered from memory under one mutex; a change is written to its file first and reaches memory
 * only if that succeeded.
 */
#include "src/container/user.h"

#include <unistd.h>

#include "common/folder_walk.h"
#include "common/log.h"
#include "src/container/container_root.h"
#include "common/private_files.h"
#include "common/regular_file.h"
#include "src/container/safe_id.h"

namespace vantrell::platform {

namespace {

constexpr const char* kCameraFolder = "/LUTs/camera";
constexpr const char* kFilmFolder = "/LUTs/film";
constexpr const char* kPrintFolder = "/LUTs/print";
constexpr const char* kCacheFolder = "/cache";
constexpr const char* kDataFolder = "/data";

// The file's JSON object, or an empty object when it is missing or not an object.
nlohmann::json read_json_object(const std::string& path) {
  const auto text = read_regular_file(path);
  if (!text) return nlohmann::json::object();
  // With exceptions off, a parse failure gives a discarded value, which is not an object and so
  // falls into the same branch as an array or a number.
  nlohmann::json document = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) {
    log(1, " **** User: %s is not a JSON object", path.c_str());
    return nlohmann::json::object();
  }
  return document;
}

// A missing member and one of another type both read as empty text, so they do not stop a
// container from opening.
std::string text_member(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Error preference_read_only() { return Error(604, "Preference db is read only"); }

}  // namespace

nonstd::expected<std::shared_ptr<User>, Error> User::open(const std::string& container_id,
                                                          const ContainerOptions& options) {
  // Trailing slashes are cut from the result, since later paths append names that begin with '/':
  // "/srv/c1//" becomes "/srv/c1".
  auto root = container_root(container_id, options.root_path);
  if (!root) return nonstd::make_unexpected(root.error());
  while (root->size() > 1 && root->back() == '/') root->pop_back();
  // A container opened read-only gets no folders made; its stores then work with what is there.
  if (!options.read_only) {
    if (Error e = make_private_folder(*root)) return nonstd::make_unexpected(e);
    // The stores and profile files go below these folders: a link among them is refused.
    if (Error e = walk_folders(*root, kDataFolder)) return nonstd::make_unexpected(e);
    for (const char* kind : {kCameraFolder, kFilmFolder, kPrintFolder}) {
      // The path is, for example, "/LUTs/film/cache", so one walk covers the film folder and its
      // cache folder.
      if (Error e = walk_folders(*root, std::string(kind) + kCacheFolder)) return nonstd::make_unexpected(e);
    }
  }
  return std::make_shared<User>(Private{}, container_id, std::move(*root), options);
}

// read_only_ and settings_ are computed from root_, so the class must declare root_ ahead of them.
// A root that does not exist fails the access test as well and counts as read-only.
User::User(Private, std::string container_id, std::string root, const ContainerOptions& options)
    : container_id_(std::move(container_id)),
      root_(std::move(root)),
      read_only_(options.read_only || ::access(root_.c_str(), W_OK) != 0),
      settings_(read_json_object(root_ + "/" + kSettingsFile)) {
  const nlohmann::json identity = read_json_object(root_ + "/" + kIdentityFile);
  identity_ = {text_member(identity, "cuid"), text_member(identity, "private_key"),
               text_member(identity, "name"), text_member(identity, "full_name")};
  // Stores receive the requested flag, not read_only_: an unwritable root blocks settings and
  // identity changes here, while each store finds out for itself when it opens its file. The last
  // value leaves video_only off.
  const store::StoreOptions store_options{options.read_only, options.test_mode, false};
  camera_ = std::make_shared<camera::ProfileStorage>(
      get_camera_folder() + "/" + camera::kCameraStoreFile, store_options);
  film_ = std::make_shared<film::ProfileStorage>(get_film_folder() + "/" + film::kFilmStoreFile,
                                                 "film", store_options);
  print_ = std::make_shared<film::ProfileStorage>(
      get_print_folder() + "/" + film::kPrintStoreFile, "print", store_options);
}

std::string User::get_data_folder() const { return root_ + kDataFolder; }

std::string User::get_camera_folder(bool relative) const {
  // The relative form leaves out the root and gives "/LUTs/camera", a path below the storage root.
  return (relative ? std::string() : root_) + kCameraFolder;
}
std::string User::get_film_folder(bool relative) const {
  return (relative ? std::string() : root_) + kFilmFolder;
}
std::string User::get_print_folder(bool relative) const {
  return (relative ? std::string() : root_) + kPrintFolder;
}

std::string User::get_camera_cache_folder() const { return get_camera_folder() + kCacheFolder; }
std::string User::get_film_cache_folder() const { return get_film_folder() + kCacheFolder; }
std::string User::get_print_cache_folder() const { return get_print_folder() + kCacheFolder; }

// An id that cannot be a file name gives an empty string, which callers must test for before using
// the path. Id "p1" in relative form gives "/LUTs/camera/p1.clut".
std::string User::get_camera_file_path(const std::string& id, bool relative) const {
  return is_safe_id(id) ? get_camera_folder(relative) + "/" + id + ".clut" : std::string();
}
std::string User::get_film_file_path(const std::string& id, bool relative) const {
  return is_safe_id(id) ? get_film_folder(relative) + "/" + id + ".mlut" : std::string();
}
std::string User::get_print_file_path(const std::string& id, bool relative) const {
  return is_safe_id(id) ? get_print_folder(relative) + "/" + id + ".mlut" : std::string();
}

nonstd::expected<nlohmann::json, Error> User::get_setting(const std::string& key) const {
  std::unique_lock lock(mutex_);
  const auto it = settings_.find(key);
  if (it == settings_.end())
    return nonstd::make_unexpected(Error(602, "Setting " + key + " has not been found"));
  // Returns a copy, so the caller can use it after the lock is released.
  return *it;
}

Error User::set_setting(const nlohmann::json& value, const std::string& key) {
  if (read_only_) return preference_read_only();
  std::unique_lock lock(mutex_);
  // The change is made on a copy, so settings_ stays as it was if the write fails or dump() throws
  // on text that is not UTF-8.
  nlohmann::json settings = settings_;
  settings[key] = value;
  if (Error e = write_file_atomically(root_ + "/" + kSettingsFile, settings.dump())) return e;
  settings_ = std::move(settings);
  return {};
}

// The identity getters copy under the lock because set_identity() may replace all four texts
// meanwhile.
std::string User::get_cuid() const {
  std::unique_lock lock(mutex_);
  return identity_.cuid;
}
std::string User::get_private_key() const {
  std::unique_lock lock(mutex_);
  return identity_.private_key;
}
std::string User::get_user_name() const {
  std::unique_lock lock(mutex_);
  return identity_.name;
}
std::string User::get_full_name() const {
  std::unique_lock lock(mutex_);
  return identity_.full_name;
}

Error User::set_identity(const Identity& identity) {
  if (read_only_) return preference_read_only();
  std::unique_lock lock(mutex_);
  // The file is rewritten with these four members alone; any other key it held is lost.
  const nlohmann::json document{{"cuid", identity.cuid},
                                {"private_key", identity.private_key},
                                {"name", identity.name},
                                {"full_name", identity.full_name}};
  if (Error e = write_file_atomically(root_ + "/" + kIdentityFile, document.dump())) return e;
  // Follows the write, so memory does not run ahead of the file.
  identity_ = identity;
  return {};
}

}  // namespace vantrell::platform
