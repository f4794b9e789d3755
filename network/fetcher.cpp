/*
 * Downloads a list of resources in turn on a detached thread and reports the steps as events on a
 * shared holder. fetch registers the holder and starts the thread; transfer reuses one curl handle
 * for the whole list, with write_chunk passing the body to the holder's current file; complete
 * raises the last event and drops the holder. A failure of one resource raises an error and the
 * loop goes on with the next, so completion follows even when every download failed.
 */
#include "network/fetcher.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <string_view>
#include <thread>

#include "common/error_text.h"
#include "common/folder_walk.h"
#include "network/curl_handle.h"
#include "network/url_encode.h"

namespace vantrell::network {
namespace {

struct CurlShareDeleter {
  void operator()(CURLSH* share) const noexcept { curl_share_cleanup(share); }
};
using CurlShare = std::unique_ptr<CURLSH, CurlShareDeleter>;

// Profile files are not secret: readable by everyone who can reach the folder.
constexpr mode_t kProfileFileMode = 0644;

// libcurl's body callback; a return other than size * count ends the transfer. received_bytes runs
// on across resources and is not taken back when one fails: after a whole file of 300 bytes, the
// first 50 bytes of the next report 350.
std::size_t write_chunk(char* data, std::size_t size, std::size_t count, void* target) {
  auto& holder = *static_cast<DeferredFetcher*>(target);
  const std::size_t bytes = size * count;
  if (!holder.file) return 0;
  if (Error e = holder.file->write(std::string_view(data, bytes))) {
    holder.write_error = e;
    return 0;  // a short write fails the transfer
  }
  holder.received_bytes += bytes;
  holder.raise_progress(holder.total_bytes, holder.received_bytes, holder.total_count,
                        holder.done_count);
  return bytes;
}


// Cuts at the last slash of either kind: "/data/LUTs/film/a.mlut" gives "/data/LUTs/film", and a
// path without a slash gives an empty text.
std::string parent_of(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

Fetcher::Fetcher(std::shared_ptr<platform::User> user, std::uint64_t timeout)
    : user_(std::move(user)), timeout_(timeout) {
  // The global setup must be over before transfer threads use libcurl, and several fetchers may be
  // made at once.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

std::shared_ptr<DeferredFetcher> Fetcher::fetch(
    std::shared_ptr<const Resources> resources, std::function<std::string()> folder,
    std::function<std::string(const std::string&)> path) {
  std::uint64_t total_bytes = 0;
  if (resources) {
    for (const ProfileInfoProtocol& resource : *resources) total_bytes += resource.file_size;
  }
  auto holder = std::make_shared<DeferredFetcher>(total_bytes, resources ? resources->size() : 0);
  {
    // Registered before the thread starts: a quick transfer could otherwise erase the holder
    // before it was inserted, and it would then stay in the set for good.
    const std::lock_guard lock(mutex_);
    transfers_.insert(holder);
  }
  try {
    std::thread([self = shared_from_this(), holder, resources = std::move(resources),
                 folder = std::move(folder), path = std::move(path)] {
      if (resources) {
        self->transfer(holder, *resources, folder, path);
      } else {
        holder->raise_error(Error(400, make_error_text("Null pointer")));
      }
      // The TLS library's state of this thread goes now, not when the thread ends: so it
      // comes before whatever the completion lets happen, such as the end of the process.
      OPENSSL_thread_stop();
      self->complete(holder);
    }).detach();
  } catch (...) {
    const std::lock_guard lock(mutex_);
    transfers_.erase(holder);
    throw;
  }
  return holder;
}

void Fetcher::transfer(const std::shared_ptr<DeferredFetcher>& holder, const Resources& resources,
                       const std::function<std::string()>& folder,
                       const std::function<std::string(const std::string&)>& path) {
  // Declared before the handle so that it is destroyed after it: libcurl refuses to free a share
  // that a handle still uses.
  CurlShare share(curl_share_init());
  CurlHandle handle = open_curl_handle();
  if (!share || !handle) {
    holder->raise_error(Error(400, make_error_text("Transfer could not be set up")));
    return;
  }
  curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_SHARE, share.get());
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(timeout_));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_chunk);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, holder.get());
  // Temporary files that an interrupted fetch left go before anything is fetched.
  const std::string root = user_->get_storage_root();
  // The kind's folder counts as cleaned from the start, so the loop sweeps only other parents,
  // each once.
  std::set<std::string> cleaned = {folder()};
  if (!walk_to_folder(root, *cleaned.begin(), MissingFolders::kRefuse)) remove_partial_files(*cleaned.begin());

  for (ProfileInfoProtocol resource : resources) {
    const std::string kind_folder = folder();
    const std::string relative = path(resource.id);
    const std::string address = url_encode(resource.url);
    if (relative.empty()) {
      holder->raise_error(Error(
          602, make_error_text("Profile id %s is not a valid file name", resource.id.c_str())));
      continue;
    }
    if (Error e = walk_to_folder(root, kind_folder)) {
      holder->raise_error(e);
      continue;
    }
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    const std::string full = root + relative;
    const std::string parent = parent_of(full);
    if (Error e = walk_to_folder(root, parent)) {
      holder->raise_error(e);
      continue;
    }
    if (cleaned.insert(parent).second) remove_partial_files(parent);
    auto file = AtomicFileWriter::open(full);
    if (!file) {
      holder->raise_error(
          Error(602, make_error_text("File %s could not be opened... ", full.c_str())));
      continue;
    }
    holder->file.emplace(std::move(*file));
    holder->write_error = {};
    holder->raise_profile_updated(resource);

    const CURLcode result = curl_easy_perform(h);
    if (result != CURLE_OK) {
      // libcurl reports a failed file write only as a general write error, so the cause kept by
      // write_chunk is preferred.
      holder->raise_error(holder->write_error ? holder->write_error
                                              : Error(400, curl_easy_strerror(result)));
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // Taken out of the holder so that each way out of this iteration drops it; without a commit
    // the previous file stays.
    AtomicFileWriter written = std::move(*holder->file);
    holder->file.reset();
    if (status != 200) {
      holder->raise_error(Error(403, make_error_text("Resource %s could not be retrieved...",
                                                     without_query(address).c_str())));
      continue;
    }
    // A body can break off after a 200 status; its error was raised above, and the partial file
    // must not be committed.
    if (result != CURLE_OK) continue;
    if (Error e = written.commit(kProfileFileMode)) {
      holder->raise_error(Error(400, e.message()));
      continue;
    }
    resource.local_path = relative;
    ++holder->done_count;
    holder->raise_profile_info(resource);
  }
}

void Fetcher::complete(const std::shared_ptr<DeferredFetcher>& holder) {
  // Raised without the lock, since a completion callback may run right here and start another
  // fetch, which takes the same mutex.
  holder->raise_complete();
  const std::lock_guard lock(mutex_);
  transfers_.erase(holder);
}

}  // namespace vantrell::network
