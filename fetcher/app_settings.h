#pragma once

#include <string>

#include "common/error.h"

namespace vantrell::platform::fetcher {

// The environment variables that override the settings file.
inline constexpr const char* kServiceKeyVariable = "VANTRELL_SERVICE_KEY";
inline constexpr const char* kUpdateUrlVariable = "VANTRELL_UPDATE_URL";
inline constexpr const char* kBundlePathVariable = "VANTRELL_BUNDLE_PATH";

// The application's own settings; a value that is not given is empty.
struct app_settings {
  std::string service_key;  // base58 text of the service's private key
  std::string update_url;   // base URL of the update service
  std::string site_url;     // the address the window's site button opens
};

struct loaded_settings {
  app_settings values;
  // 400 naming the file when it was there but refused; the file then counts as absent.
  Error error;
};

// The path of the running program.
std::string program_path();

// "<bundle>/Contents/Resources/kavrinor.json" under VANTRELL_BUNDLE_PATH, else
// "../Resources/kavrinor.json" from the program's folder.
std::string app_settings_file();

// The service key from VANTRELL_SERVICE_KEY, the update URL from VANTRELL_UPDATE_URL, each
// else from the settings file ("service_key", "update_url"), and "site_url" from the file.
// The file is refused when it is not a regular file, is writable by group or others, or is
// not a JSON object; a missing file is no error.
loaded_settings load_app_settings();

}  // namespace vantrell::platform::fetcher
