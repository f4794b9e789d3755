/*
 * Finds out which camera profiles need fetching and starts fetching them. check_updates is a chain
 * of promises: sign in, fetch the references and store them, request the profile list, then reduce
 * that list to the pending profiles. The result goes through pending_, the list that update later
 * hands to start_update, so a check has to come before an update for there to be something to
 * fetch.
 */
#include "network/camera_updates_manager.h"

#include "common/files.h"
#include "network/pending.h"
#include "src/camera/references.h"

namespace vantrell::camera {

promise::Promise UpdatesManager::check_updates(bool full) {
  using List = std::vector<ProfileInfo>;
  const auto client = get_client();
  const auto user = get_user();
  return sign_in(full)
      .then(guarded<>([client] { return client->get_camera_references(); }))
      .then(guarded<References>([client, user](const References& references) {
        // The references are stored before the profile list is requested; if that write fails, the
        // chain is rejected and no list is fetched.
        if (Error e = user->get_camera_storage()->update_references(references)) {
          return promise::reject(e);
        }
        return client->get_camera_profile_list();
      }))
      .then(guarded<List>([user, updates = updates_, pending = pending_,
                           test_mode = test_mode_](const List& listed) {
        List found = network::pending_profiles<ProfileInfo>(
            listed, *user->get_camera_storage(),
            [&](const std::string& id) {
              return check_file_access(user->get_camera_file_path(id), kAccessRead);
            },
            test_mode, /*keep_new_unpublished=*/false);
        return promise::resolve(set_pending(*updates, *pending, std::move(found)));
      }));
}

std::shared_ptr<network::ProfileHolder> UpdatesManager::update() {
  const auto user = get_user();
  // Receives the shared list itself rather than a copy, together with callbacks that give the path
  // for an id and store a record. The callbacks hold the user and the store, not the manager.
  return start_update<ProfileInfo>(
      pending_, user->get_camera_folder(),
      [user](const std::string& id) { return user->get_camera_file_path(id, true); },
      [store = user->get_camera_storage()](const ProfileInfo& entry) {
        return store->update_profile(entry);
      });
}

}  // namespace vantrell::camera
