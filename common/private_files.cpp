#include "common/private_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vantrell {
namespace {

Error system_error(const std::string& path, const std::string& what, int error) {
  return Error(400, path + " " + what + ": " + std::strerror(error));
}

Error refusal(const std::string& path, const std::string& why) {
  return Error(400, path + " is not used: " + why);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string ownership_problem(const struct stat& st, FileOwner owner) {
  const bool owned = st.st_uid == ::geteuid() || (owner == FileOwner::kRootOrEffectiveUser && st.st_uid == 0);
  if (!owned) return "it is owned by uid " + std::to_string(st.st_uid);
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "it is writable by group or others";
  return {};
}

Error make_private_folder(const std::string& path) {
  if (path.empty()) return Error(400, "no folder is given");
  std::filesystem::path part;
  for (const auto& name : std::filesystem::path(path)) {
    part /= name;
    if (name == "/" || name.empty()) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return system_error(part.string(), "cannot be made", errno);
    }
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return system_error(path, "cannot be read", errno);
  if (!S_ISDIR(st.st_mode)) return Error(400, path + " is not a folder");
  return {};
}

Error check_private_folder(const std::string& path, FileOwner owner) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return system_error(path, "cannot be read", errno);
  if (S_ISLNK(st.st_mode)) return refusal(path, "it is a symbolic link");
  if (!S_ISDIR(st.st_mode)) return refusal(path, "it is not a folder");
  if (auto why = ownership_problem(st, owner); !why.empty()) return refusal(path, why);
  return {};
}

Error write_file_atomically(const std::string& path, std::string_view bytes, mode_t mode) {
  const std::filesystem::path target(path);
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return system_error(path, "cannot be written", errno);
  int error = 0;
  errno = 0;
  {
    Descriptor file(fd);
    if (::fchmod(fd, mode) != 0 || !write_all(fd, bytes) || ::fsync(fd) != 0) error = errno ? errno : EIO;
  }
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return system_error(path, "cannot be written", error);
  }
  return {};
}

nonstd::expected<std::string, Error> read_private_file(const std::string& path, FileOwner owner) {
  using nonstd::make_unexpected;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ELOOP) return make_unexpected(refusal(path, "it is a symbolic link"));
    return make_unexpected(system_error(path, "cannot be read", errno));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return make_unexpected(system_error(path, "cannot be read", errno));
  if (!S_ISREG(st.st_mode)) return make_unexpected(refusal(path, "it is not a regular file"));
  if (auto why = ownership_problem(st, owner); !why.empty()) return make_unexpected(refusal(path, why));
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return make_unexpected(system_error(path, "cannot be read", errno));
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace vantrell
