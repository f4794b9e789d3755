#include "src/platforms/opencl/program_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "common/env.h"
#include "common/hash.h"

namespace vantrell::opencl {
namespace {

constexpr char kMagic[] = "VNTRCL1\n";
constexpr std::size_t kMagicSize = sizeof kMagic - 1;

std::mutex& setting_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& setting() {
  static std::string folder = default_opencl_cache();
  return folder;
}

// Owned by the effective user and writable by no one else.
std::string ownership_problem(const struct stat& st) {
  if (st.st_uid != geteuid()) return "it is owned by uid " + std::to_string(st.st_uid);
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "it is writable by group or others";
  return {};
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

bool write_all(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool read_all(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string default_opencl_cache() {
  std::string base;
  if (auto xdg = get_env_nonempty("XDG_CACHE_HOME"); xdg && xdg->front() == '/') {
    base = *xdg;
  } else if (auto home = get_env_nonempty("HOME"); home && home->front() == '/') {
    base = *home + "/.cache";
  } else {
    return {};
  }
  return base + "/vantrell/opencl_cache";
}

std::string opencl_cache() {
  std::lock_guard lock(setting_mutex());
  return setting();
}

void set_opencl_cache(std::string folder) {
  std::lock_guard lock(setting_mutex());
  setting() = std::move(folder);
}

std::string prepare_cache_folder(const std::string& folder) {
  if (folder.empty()) return "no cache folder is set";
  if (folder.front() != '/') return "the folder " + folder + " is not an absolute path";
  // Make each missing component, private to the user.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return "the folder " + part + " cannot be made: " + std::strerror(errno);
    }
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    return "the folder " + folder + " cannot be read: " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (auto problem = ownership_problem(st); !problem.empty()) {
    return "the folder " + folder + " is not used: " + problem;
  }
  return {};
}

ProgramCache::ProgramCache(std::string folder)
    : folder_(std::move(folder)), refusal_(prepare_cache_folder(folder_)) {}

std::string ProgramCache::path_of(const std::string& key) const {
  char name[40];
  std::snprintf(name, sizeof name, "/program-%016llx.bin",
                static_cast<unsigned long long>(fnv1a64(key)));
  return folder_ + name;
}

std::optional<std::vector<unsigned char>> ProgramCache::load(const std::string& key) const {
  if (!usable()) return std::nullopt;
  Descriptor fd(::open(path_of(key).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !ownership_problem(st).empty()) {
    return std::nullopt;
  }
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  const std::size_t header = kMagicSize + sizeof(std::uint64_t) + key.size();
  if (size <= header) return std::nullopt;
  std::vector<unsigned char> bytes(size);
  if (!read_all(fd.get(), bytes.data(), size)) return std::nullopt;
  std::uint64_t key_size = 0;
  std::memcpy(&key_size, bytes.data() + kMagicSize, sizeof key_size);
  if (std::memcmp(bytes.data(), kMagic, kMagicSize) != 0 || key_size != key.size() ||
      std::memcmp(bytes.data() + kMagicSize + sizeof key_size, key.data(), key.size()) != 0) {
    return std::nullopt;
  }
  return std::vector<unsigned char>(bytes.begin() + static_cast<std::ptrdiff_t>(header),
                                    bytes.end());
}

bool ProgramCache::store(const std::string& key, const std::vector<unsigned char>& binary) const {
  if (!usable() || binary.empty()) return false;
  std::string temp = folder_ + "/.program-XXXXXX";
  Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  const std::uint64_t key_size = key.size();
  const bool written = ::fchmod(fd.get(), 0600) == 0 && write_all(fd.get(), kMagic, kMagicSize) &&
                       write_all(fd.get(), &key_size, sizeof key_size) &&
                       write_all(fd.get(), key.data(), key.size()) &&
                       write_all(fd.get(), binary.data(), binary.size()) && ::fsync(fd.get()) == 0;
  if (!written || ::rename(temp.c_str(), path_of(key).c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace vantrell::opencl
