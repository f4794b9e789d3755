/*
 * Finds the profiles that need downloading and starts their download, for film and for print.
 * check_updates signs in, fetches the list, compares it with the stored rows and files and keeps
 * the result as pending; update then transfers what is pending, so a check comes first.
 * UpdatesManager holds these steps, and KindUpdatesManager supplies the list, storage, paths and
 * folder through a table of member pointers.
 */
#include "network/profile_updates_manager.h"

#include <map>

#include "common/files.h"
#include "common/log.h"
#include "network/pending.h"

namespace vantrell::common::profile {

UpdatesManager::UpdatesManager(const std::string& api_url, std::shared_ptr<platform::User> user,
                               const std::string& service_key, const std::string& client_name,
                               std::uint64_t timeout)
    : network::ProfilesManager(api_url, std::move(user), service_key, client_name, timeout) {
  log(1, " *** Test mode is: %s", test_mode_ ? "ON" : "OFF");
}

promise::Promise UpdatesManager::check_updates(bool full) {
  using List = std::vector<ProfileInfo>;
  return sign_in(full)
      .then(guarded<>([this] { return get_profile_list(); }))
      .then(guarded<List>([this](const List& listed) {
        const std::string& root = get_user()->get_storage_root();
        // Among profiles with video enabled, a stored revision 3 against a listed 4 is pending,
        // and so is a stored one whose file cannot be read, which lets update fetch a deleted file
        // again. A new unpublished profile is kept here even outside test mode.
        List found = network::pending_profiles<ProfileInfo>(
            listed, *get_storage(),
            [&](const std::string& id) {
              const std::string relative = get_file_path(id);
              const std::string path = root + relative;
              // An id without a file name counts as unreadable; root plus an empty path would
              // otherwise test the storage root itself.
              const Error error = relative.empty() ? Error(605, "no file name")
                                                   : check_file_access(path, kAccessRead);
              if (error) {
                log(1, "UpdatesManager profile: %s error: %s", path.c_str(),
                    error.message().c_str());
              }
              return error;
            },
            test_mode_, /*keep_new_unpublished=*/true);
        return promise::resolve(set_pending(*updates_, *pending_, std::move(found)));
      }));
}

std::shared_ptr<network::ProfileHolder> UpdatesManager::update() {
  // The paths are asked for now: the transfer may outlive the manager.
  std::map<std::string, std::string> paths;
  {
    // The pending list is shared with check_updates, so it is read under the lock.
    const std::lock_guard lock(updates_->lock);
    for (const ProfileInfo& entry : *pending_) paths.emplace(entry.id, get_file_path(entry.id));
  }
  return start_update<ProfileInfo>(
      pending_, get_folder(),
      [paths = std::move(paths)](const std::string& id) {
        const auto it = paths.find(id);
        return it == paths.end() ? std::string() : it->second;
      },
      [store = get_storage()](const ProfileInfo& entry) {
        // The callback holds the storage itself, so rows can still be written after the manager is
        // gone.
        return store->update_profile(entry, /*force=*/false);
      });
}

KindUpdatesManager::KindUpdatesManager(const std::string& api_url,
                                       std::shared_ptr<platform::User> user,
                                       const std::string& service_key,
                                       const std::string& client_name, Kind kind)
    : UpdatesManager(api_url, std::move(user), service_key, client_name, kTimeout), kind_(kind) {}

// The unary * binds before .*, so the pointer to member is applied to the client object itself.
promise::Promise KindUpdatesManager::get_profile_list() { return (*get_client().*kind_.list)(); }
std::shared_ptr<platform::film::ProfileStorage> KindUpdatesManager::get_storage() {
  return (*get_user().*kind_.storage)();
}
// The result must be relative to the storage root, because check_updates puts the root in front.
std::string KindUpdatesManager::get_file_path(const std::string& id) {
  return (*get_user().*kind_.file_path)(id, true);
}
std::string KindUpdatesManager::get_folder() { return (*get_user().*kind_.folder)(false); }

}  // namespace vantrell::common::profile

namespace vantrell::film {

// The four members must belong to one kind; a mix would compare one kind's list with another's
// rows or files.
UpdatesManager::UpdatesManager(const std::string& api_url, std::shared_ptr<platform::User> user,
                               const std::string& service_key, const std::string& client_name)
    : KindUpdatesManager(
          api_url, std::move(user), service_key, client_name,
          {&network::Client::get_film_profile_list, &platform::User::get_film_storage,
           &platform::User::get_film_file_path, &platform::User::get_film_folder}) {}

}  // namespace vantrell::film

namespace vantrell::print {

// Print rows go through the same storage type as film rows, so the inherited steps serve both
// kinds.
UpdatesManager::UpdatesManager(const std::string& api_url, std::shared_ptr<platform::User> user,
                               const std::string& service_key, const std::string& client_name)
    : KindUpdatesManager(
          api_url, std::move(user), service_key, client_name,
          {&network::Client::get_print_profile_list, &platform::User::get_print_storage,
           &platform::User::get_print_file_path, &platform::User::get_print_folder}) {}

}  // namespace vantrell::print
