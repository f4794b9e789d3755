#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "common/error.h"
#include "common/expected.h"

namespace vantrell {

// Whose file a private file may be. Either way no one else may write it.
enum class FileOwner {
  kEffectiveUser,        // caches of native code and parsed metadata
  kRootOrEffectiveUser,  // files an installed bundle may hold: the payload key, settings
};

// Empty when the file or folder described by st is owned as owner allows and is writable
// by neither group nor others; else why not ("it is owned by uid 7", ...).
std::string ownership_problem(const struct stat& st, FileOwner owner);

// Creates the folder with mode 0700, and each missing parent likewise. Code 0 when a folder
// is there afterwards, else 400 with the system's message.
Error make_private_folder(const std::string& path);

// Code 0 when path is a folder, not a symbolic link, that passes ownership_problem; else
// 400 "<path> is not used: <why>".
Error check_private_folder(const std::string& path, FileOwner owner);

// Replaces the file's content with bytes: written to a temporary file in the same folder,
// given the mode, synced and renamed over path, so readers see the old or the new content.
// 400 with the system's message on failure; no temporary file is left behind.
Error write_file_atomically(const std::string& path, std::string_view bytes, mode_t mode = 0600);

// The content of a regular file, not reached through a symbolic link, that passes
// ownership_problem; else 400 "<path> ...: <why>".
nonstd::expected<std::string, Error> read_private_file(const std::string& path, FileOwner owner);

}  // namespace vantrell
