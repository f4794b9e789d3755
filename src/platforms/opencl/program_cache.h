#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrell::opencl {

// The "opencl_cache" setting: the process-wide folder of built program binaries. Its default
// is ${XDG_CACHE_HOME:-$HOME/.cache}/vantrell/opencl_cache; an empty folder turns the cache
// off. The plug-in's load points it at the user container's folder + "/opencl_cache".
std::string opencl_cache();
void set_opencl_cache(std::string folder);
std::string default_opencl_cache();

// Binaries on disk, one file per key. A folder is used only when it is (or can be made,
// mode 0700) a real folder owned by the effective user and writable by no one else; a
// cached file only when it is a regular file with the same owner and mode limits, names its
// full key and is complete. Files are written to a temporary name (mode 0600) and renamed.
class ProgramCache {
 public:
  explicit ProgramCache(std::string folder);

  // Empty when the folder is used, else why not.
  const std::string& refusal() const { return refusal_; }
  bool usable() const { return refusal_.empty(); }

  std::optional<std::vector<unsigned char>> load(const std::string& key) const;
  // False when the binary could not be written.
  bool store(const std::string& key, const std::vector<unsigned char>& binary) const;

  // The file that holds the key's binary.
  std::string path_of(const std::string& key) const;

  // Holds the folder's lock file exclusively for its lifetime (nothing when the folder is not
  // used or the lock cannot be taken). Processes that build one program at once take turns:
  // the first builds and stores, the others then load its binary. The runtime may serialise
  // a binary while another process writes its own kernel cache for the same program, which
  // can give a binary it later refuses to load.
  class Lock {
   public:
    explicit Lock(const ProgramCache& cache);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    int fd_ = -1;
  };

 private:
  std::string folder_;
  std::string refusal_;
};

// Empty when the folder is safe to hold native code of this user (creating it, and
// missing parents, with mode 0700), else the reason it is not.
std::string prepare_cache_folder(const std::string& folder);

}  // namespace vantrell::opencl
