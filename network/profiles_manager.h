#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/error.h"
#include "network/client.h"
#include "network/fetcher.h"
#include "promise/promise.h"
#include "promise/settled.h"
#include "src/container/user.h"

namespace vantrell::network {

// The base of the updates managers of the profile kinds: a profile service client, a
// fetcher, a lock, the updates in flight and the test mode. The lock and the updates live
// apart from the manager, shared with the transfers' callbacks, so a manager may be
// destroyed while an update runs; the lock is taken before any store's lock.
class ProfilesManager {
 public:
  ProfilesManager(const std::string& api_url, std::shared_ptr<platform::User> user,
                  const std::string& service_key, const std::string& client_name,
                  std::uint64_t timeout);
  ProfilesManager(const ProfilesManager&) = delete;
  ProfilesManager& operator=(const ProfilesManager&) = delete;
  virtual ~ProfilesManager() = default;

  virtual promise::Promise check_updates() { return check_updates(true); }
  // Resolves with the kind's new or changed profiles (a vector of its records), or rejects
  // with an Error; a failed check keeps the previous pending list.
  virtual promise::Promise check_updates(bool full) = 0;
  // Starts the download of the pending profiles and returns the update's holder at once.
  virtual std::shared_ptr<ProfileHolder> update() = 0;

  const std::shared_ptr<Client>& get_client() const { return client_; }
  const std::shared_ptr<platform::User>& get_user() const { return client_->get_user(); }
  const std::shared_ptr<Fetcher>& get_fetcher() const { return fetcher_; }

 protected:
  struct Updates {
    std::mutex lock;
    std::set<std::shared_ptr<ProfileHolder>> tasks;
  };
  using Path = std::function<std::string(const std::string&)>;

  // A check step that takes its argument (or none) and rejects with 400 and the text of
  // any exception it throws.
  template <class... Args, class F>
  static std::function<promise::Promise(const Args&...)> guarded(F step) {
    return [step = std::move(step)](const Args&... args) -> promise::Promise {
      try {
        return step(args...);
      } catch (const std::exception& exception) {
        return promise::reject(Error(400, exception.what()));
      }
    };
  }

  // The first steps of a check: login(full), then set_user_info() when full.
  promise::Promise sign_in(bool full) const;

  // Replaces the pending list with the check's result under the lock; returns a copy.
  template <class Info>
  static std::vector<Info> set_pending(Updates& updates, std::vector<Info>& pending,
                                       std::vector<Info> found) {
    const std::lock_guard lock(updates.lock);
    pending = std::move(found);
    return pending;
  }

  // Fetches the pending profiles into folder (path gives each file below the storage
  // root) and forwards the transfer's events to a new holder. Each downloaded profile is
  // written back into its pending entry and stored, under the lock; a store that fails
  // raises its Error in place of profile_info.
  template <class Info>
  std::shared_ptr<ProfileHolder> start_update(std::shared_ptr<std::vector<Info>> pending,
                                              std::string folder, Path path,
                                              std::function<Error(const Info&)> store);

 private:
  std::shared_ptr<Client> client_;
  std::shared_ptr<Fetcher> fetcher_;

 protected:
  const std::shared_ptr<Updates> updates_ = std::make_shared<Updates>();
  // VANTRELL_TEST_MODE_PROFILES was set at construction.
  const bool test_mode_;
};

template <class Info>
std::shared_ptr<ProfileHolder> ProfilesManager::start_update(
    std::shared_ptr<std::vector<Info>> pending, std::string folder, Path path,
    std::function<Error(const Info&)> store) {
  auto holder = std::make_shared<ProfileHolder>();
  auto resources = std::make_shared<Resources>();
  {
    const std::lock_guard lock(updates_->lock);
    updates_->tasks.insert(holder);
    resources->assign(pending->begin(), pending->end());
  }
  auto transfer = fetcher_->fetch(
      resources, [folder = std::move(folder)] { return folder; }, std::move(path));
  transfer
      ->on_progress([holder](std::uint64_t total_bytes, std::uint64_t received_bytes,
                             std::uint64_t total_count, std::uint64_t done_count) {
        holder->raise_progress(total_bytes, received_bytes, total_count, done_count);
      })
      .on_profile_updated(
          [holder](ProfileInfoProtocol r) { holder->raise_profile_updated(std::move(r)); })
      .on_profile_info(
          [holder, updates = updates_, pending, store = std::move(store)](ProfileInfoProtocol r) {
            const std::lock_guard lock(updates->lock);
            const auto it = std::find_if(pending->begin(), pending->end(),
                                         [&](const Info& entry) { return entry.id == r.id; });
            if (it == pending->end()) return;
            static_cast<ProfileInfoProtocol&>(*it) = r;
            if (Error e = store(*it)) {
              holder->raise_error(e);
            } else {
              holder->raise_profile_info(std::move(r));
            }
          })
      .on_error([holder, updates = updates_](const Error& e) {
        const std::lock_guard lock(updates->lock);
        holder->raise_error(e);
      })
      .on_complete([holder, updates = updates_] {
        holder->raise_complete();
        const std::lock_guard lock(updates->lock);
        updates->tasks.erase(holder);
      });
  return holder;
}

}  // namespace vantrell::network
