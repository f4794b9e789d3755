/*
 * Keeps compiled program binaries in a private folder, one file per key, and holds the
 * process-wide setting that names this folder. A ProgramCache judges its folder once, on
 * construction, and load and store do nothing when it was refused. A file is the magic, the key's
 * length, the key and then the binary; load checks the first three before it hands out the rest.
 */
#include "src/platforms/opencl/program_cache.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "common/env.h"
#include "common/hash.h"
#include "common/private_files.h"

namespace vantrell::opencl {
namespace {

constexpr char kMagic[] = "VNTRCL1\n";
constexpr std::size_t kMagicSize = sizeof kMagic - 1;

std::mutex& setting_mutex() {
  static std::mutex mutex;
  return mutex;
}

// The default is worked out from the environment on the first call, and later changes to the
// variables have no effect. Callers hold setting_mutex() while they use the reference.
std::string& setting() {
  static std::string folder = default_opencl_cache();
  return folder;
}

}  // namespace

std::string default_opencl_cache() {
  std::string base;
  // A relative XDG_CACHE_HOME is passed over in favour of HOME. When neither is absolute the
  // result is empty, which prepare_cache_folder refuses, so the cache is off.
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
  if (Error e = make_private_folder(folder)) return e.message();
  if (Error e = check_private_folder(folder, FileOwner::kEffectiveUser)) return e.message();
  return {};
}

// refusal_ is computed from folder_, so folder_ has to stay declared first in the class: members
// are initialised in declaration order.
ProgramCache::ProgramCache(std::string folder)
    : folder_(std::move(folder)), refusal_(prepare_cache_folder(folder_)) {}

// Two keys with the same hash share a file name. load compares the full key, so such a clash costs
// a rebuild and does not return the wrong program.
std::string ProgramCache::path_of(const std::string& key) const {
  char name[40];
  std::snprintf(name, sizeof name, "/program-%016llx.bin",
                static_cast<unsigned long long>(fnv1a64(key)));
  return folder_ + name;
}

std::optional<std::vector<unsigned char>> ProgramCache::load(const std::string& key) const {
  if (!usable()) return std::nullopt;
  const auto bytes = read_private_file(path_of(key), FileOwner::kEffectiveUser);
  if (!bytes) return std::nullopt;
  const std::size_t header = kMagicSize + sizeof(std::uint64_t) + key.size();
  // Makes the reads below stay inside the file. With a key of 200 bytes the header is 8 + 8 + 200
  // = 216, so a file of 216 bytes, which has no binary, is already a miss.
  if (bytes->size() <= header) return std::nullopt;
  std::uint64_t key_size = 0;
  std::memcpy(&key_size, bytes->data() + kMagicSize, sizeof key_size);
  if (bytes->compare(0, kMagicSize, kMagic) != 0 || key_size != key.size() ||
      bytes->compare(kMagicSize + sizeof key_size, key.size(), key) != 0) {
    return std::nullopt;
  }
  return std::vector<unsigned char>(bytes->begin() + static_cast<std::ptrdiff_t>(header), bytes->end());
}

bool ProgramCache::store(const std::string& key, const std::vector<unsigned char>& binary) const {
  // An empty binary would make a file that load rejects, so it is not written.
  if (!usable() || binary.empty()) return false;
  const std::uint64_t key_size = key.size();
  std::string bytes(kMagic, kMagicSize);
  bytes.append(reinterpret_cast<const char*>(&key_size), sizeof key_size);
  bytes += key;
  bytes.append(binary.begin(), binary.end());
  return !write_file_atomically(path_of(key), bytes);
}

}  // namespace vantrell::opencl
