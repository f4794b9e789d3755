/*
 * Finds and reads the application's settings, letting non-empty environment variables override the
 * service key and update URL of a JSON file. The file is located from the bundle path or the
 * running program, read with ownership checks and parsed; a refused file leaves an empty object
 * and an error, so loading goes on with the environment alone. Buffers that held the service key
 * are wiped after use.
 */
#include "fetcher/app_settings.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/env.h"
#include "common/private_files.h"

namespace vantrell::platform::fetcher {
namespace {

constexpr const char* kSettingsName = "kavrinor.json";

// The file's JSON object; an empty object when it is missing or refused (error set).
nlohmann::json read_settings_file(const std::string& path, Error& error) {
  auto text = read_private_file(path, FileOwner::kRootOrEffectiveUser);
  if (!text) {
    struct stat st {};
    // lstat does not follow links, so a dangling link counts as a file that is there and is
    // reported; only a missing name passes silently.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return nlohmann::json::object();
    error = Error(400, "settings file " + text.error().message());
    return nlohmann::json::object();
  }
  // Without exceptions, bad JSON yields a discarded value, which the is_object test below refuses
  // as well.
  nlohmann::json document = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  sodium_memzero(text->data(), text->size());
  if (!document.is_object()) {
    error = Error(400, "settings file " + path + " is not a JSON object");
    return nlohmann::json::object();
  }
  return document;
}

std::string text_member(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  // A value that is not a string counts as not given.
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string from_env_or_file(const char* variable, const nlohmann::json& file, const char* key) {
  return get_env_nonempty(variable).value_or(text_member(file, key));
}

}  // namespace

std::string program_path() {
  std::error_code ec;
  // With the error code form a failed read gives an empty path instead of throwing.
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

std::string app_settings_file() {
  if (auto bundle = get_env_nonempty(kBundlePathVariable)) {
    return *bundle + "/Contents/Resources/" + kSettingsName;
  }
  return std::filesystem::path(program_path()).parent_path().string() + "/../Resources/" +
         kSettingsName;
}

loaded_settings load_app_settings() {
  loaded_settings loaded;
  nlohmann::json file = read_settings_file(app_settings_file(), loaded.error);
  // The values are matched by position, so their order must follow the fields of app_settings.
  loaded.values = {from_env_or_file(kServiceKeyVariable, file, "service_key"),
                   from_env_or_file(kUpdateUrlVariable, file, "update_url"),
                   text_member(file, "site_url")};
  if (auto it = file.find("service_key"); it != file.end() && it->is_string()) {
    // A reference, so the wipe reaches the document's own string; it must come after the values
    // are copied out.
    auto& key = it->get_ref<std::string&>();
    sodium_memzero(key.data(), key.size());
  }
  return loaded;
}

}  // namespace vantrell::platform::fetcher
