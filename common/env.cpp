/*
 * Reads environment variables into owned strings, so a later change to the environment does not
 * touch a returned value, and picks the temporary folder from three names, skipping empty ones.
 */
#include "common/env.h"

#include <cstdlib>

namespace vantrell {

std::optional<std::string> get_env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> get_env_nonempty(const std::string& name) {
  auto value = get_env(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

std::string temp_folder() {
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    if (auto value = get_env_nonempty(name)) return *value;
  }
  return "/tmp";
}

}  // namespace vantrell
