#pragma once

#include <cstring>
#include <string>

#include "common/error.h"

namespace vantrell {

// 400 "<path> <what>: <the system's message for error>", e.g. "... cannot be read: Permission denied".
inline Error file_system_error(const std::string& path, const std::string& what, int error) {
  return Error(400, path + " " + what + ": " + std::strerror(error));
}

// 400 "<path> is not used: <why>", for a file or folder refused for what it is.
inline Error file_refusal(const std::string& path, const std::string& why) {
  return Error(400, path + " is not used: " + why);
}

}  // namespace vantrell
