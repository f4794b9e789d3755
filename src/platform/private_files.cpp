/*
 * Creates owner-only folders and replaces files whole, reporting a failed system call as 400 with
 * the path and the strerror text.
 */
#include "src/platform/private_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/files.h"

namespace vantrell::platform {

namespace {

Error system_error(const std::string& what, int error) {
  return Error(400, what + ": " + std::strerror(error));
}

}  // namespace

Error make_private_folder(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {};
    return Error(400, path + ": not a folder");
  }
  const std::string parent = std::filesystem::path(path).parent_path().string();
  if (!parent.empty()) {
    if (Error e = create_directories(parent)) return e;
  }
  // EEXIST means that the folder appeared after the stat. The umask can clear bits from mkdir's
  // mode, so chmod sets 0700 exactly; a folder found by the stat keeps its mode.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return system_error(path, errno);
  if (::chmod(path.c_str(), 0700) != 0) return system_error(path, errno);
  return {};
}

Error write_private_file(const std::string& path, const std::string& text) {
  // The temporary name lies beside the target because rename cannot cross file systems; mkstemp
  // creates the file with mode 0600.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return system_error(path, errno);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const int error = written == text.size() ? 0 : errno;
  // Syncing before the rename keeps a crash from leaving the final name on content that never
  // reached the disk.
  const bool synced = error == 0 && ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int cause = error ? error : errno;
    ::unlink(temporary.c_str());
    return system_error(path, cause);
  }
  return {};
}

}  // namespace vantrell::platform
