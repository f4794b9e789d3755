#pragma once

#include <string>

#include "common/error.h"

namespace vantrell::platform {

// Creates the folder with mode 0700 when it is missing (its parents as usual). Code 0 when
// the folder exists afterwards, else 400 with the system's message.
Error make_private_folder(const std::string& path);

// Replaces the file's content with text through a temporary file in the same folder, so
// readers see the old or the new content; the file has mode 0600. 400 on failure.
Error write_private_file(const std::string& path, const std::string& text);

}  // namespace vantrell::platform
