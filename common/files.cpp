/*
 * Wraps access checks, folder creation and stdio opening so that a file system failure comes back
 * as an Error or an empty handle.
 */
#include "common/files.h"

#include <unistd.h>

#include <filesystem>

#include "common/error_text.h"

namespace vantrell {

Error check_file_access(const std::string& path, int mode) {
  // F_OK is 0, so mode 0 tests existence only, while 6 (4 + 2) adds R_OK and W_OK.
  int how = F_OK;
  if (mode & 4) how |= R_OK;
  if (mode & 2) how |= W_OK;
  if (mode & 1) how |= X_OK;
  if (!path.empty() && ::access(path.c_str(), how) == 0) return {};
  return Error(605, error_message("File %s could not be found or has no certain permissions",
                                  path.c_str()));
}

Error create_directories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (!ec && std::filesystem::is_directory(path, ec)) return {};
  // Reached when the path exists as something other than a folder, which leaves ec clear.
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  return Error(400, ec.message());
}

Error check_path_status(const std::string& path) { return create_directories(path); }

void FileCloser::operator()(std::FILE* file) const noexcept {
  if (file) std::fclose(file);
}

FileHandle open_file(const std::string& path, const std::string& mode) {
  return FileHandle(std::fopen(path.c_str(), mode.c_str()));
}

}  // namespace vantrell
