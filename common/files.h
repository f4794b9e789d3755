#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "common/error.h"

namespace vantrell {

// Access modes of check_file_access.
inline constexpr int kAccessExists = 0;
inline constexpr int kAccessRead = 4;
inline constexpr int kAccessReadWrite = 6;

// Code 0 when the file or folder can be accessed in the mode (0, 4 or 6), otherwise
// 605 "File <path> could not be found or has no certain permissions".
Error check_file_access(const std::string& path, int mode);

// Creates the folder and every missing parent. Code 0 when the folder exists afterwards,
// otherwise 400 with the system's message. check_path_status is the same operation.
Error create_directories(const std::string& path);
Error check_path_status(const std::string& path);

struct FileCloser {
  void operator()(std::FILE* file) const noexcept;
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The file opened with a stdio mode text such as "wb", or an empty handle.
FileHandle open_file(const std::string& path, const std::string& mode);

}  // namespace vantrell
