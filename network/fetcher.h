#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/private_files.h"
#include "network/deferred.h"
#include "src/common/profile/profile_info_protocol.h"
#include "src/container/user.h"

namespace vantrell::network {

using ProfileHolder = Deferred<const ProfileInfoProtocol>;
using Resources = std::vector<ProfileInfoProtocol>;

// The event holder of one fetch with its counters; only its transfer thread changes them.
class DeferredFetcher : public ProfileHolder {
 public:
  DeferredFetcher(std::uint64_t total_bytes, std::uint64_t total_count)
      : total_bytes(total_bytes), total_count(total_count) {}

  std::uint64_t total_bytes = 0;
  std::uint64_t total_count = 0;
  // Resources downloaded with status 200 so far.
  std::uint64_t done_count = 0;
  // Bytes written so far over all resources.
  std::uint64_t received_bytes = 0;
  // The file of the resource being transferred, and why a write to it failed.
  std::optional<AtomicFileWriter> file;
  Error write_error;
};

// Downloads lists of profile files into the user's LUT folders, one detached transfer
// thread per fetch. Make it with std::make_shared: each transfer keeps it alive.
class Fetcher : public std::enable_shared_from_this<Fetcher> {
 public:
  // timeout: the longest one resource's transfer may take, in seconds.
  Fetcher(std::shared_ptr<platform::User> user, std::uint64_t timeout);

  // Starts the transfer of the resources on a thread of its own and returns its holder at
  // once. folder() is the kind's absolute folder; path(id) the file's path below the storage
  // root ("/LUTs/film/<id>.mlut"), empty for an id that names no file. Each file arrives
  // through a temporary file renamed over it only after a whole transfer with status 200,
  // so a failed one leaves the previous file; the temporary files an interrupted fetch left
  // in the folders it writes to are removed first. Throws std::system_error when no thread starts.
  std::shared_ptr<DeferredFetcher> fetch(std::shared_ptr<const Resources> resources,
                                         std::function<std::string()> folder,
                                         std::function<std::string(const std::string&)> path);

 private:
  void transfer(const std::shared_ptr<DeferredFetcher>& holder, const Resources& resources,
                const std::function<std::string()>& folder,
                const std::function<std::string(const std::string&)>& path);
  void complete(const std::shared_ptr<DeferredFetcher>& holder);

  std::shared_ptr<platform::User> user_;
  std::uint64_t timeout_;
  std::mutex mutex_;
  // The holders of the fetches in flight.
  std::set<std::shared_ptr<DeferredFetcher>> transfers_;
};

}  // namespace vantrell::network
