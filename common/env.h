#pragma once

#include <optional>
#include <string>

namespace vantrell {

// The variable's value, or nothing when it is not set.
std::optional<std::string> get_env(const std::string& name);

// The variable's value when it is set and not empty.
std::optional<std::string> get_env_nonempty(const std::string& name);

// The folder for temporary files: TEMP, else TMP, else TMPDIR, else "/tmp".
std::string temp_folder();

}  // namespace vantrell
