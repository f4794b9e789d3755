// Profile resolution of the State (declared in state/state.h).

#include <algorithm>
#include <exception>

#include "common/error_text.h"
#include "common/files.h"
#include "src/container/local_path.h"
#include "profiles/print_profile_list.h"
#include "src/container/user.h"
#include "state/state.h"

namespace vantrell {
namespace {

Error no_container() { return Error(400, "The user profile container is not available"); }

// Points the reference at the store's record of its id: the folders first, then, when the
// store knows the id and its local path stays below the storage root, the record's file and
// whether it can be read. Otherwise the reference keeps its id with no file.
template <class Store>
Error resolve_stored(states::CLutFile& reference, Store* store, std::string cache_folder,
                     const std::string& storage_root) {
  if (!store) return no_container();
  reference.set_cache_dir_path(std::move(cache_folder));
  reference.set_storage_dir_path(storage_root);
  const auto no_file = [&reference] {
    reference.set_file(reference.id, "");
    reference.is_exist = false;
  };
  auto record = store->get_profile(reference.id, -1);
  if (!record) {
    no_file();
    // The store's own error goes back unchanged, after the reference has been marked as having no
    // file.
    return record.error();
  }
  if (!is_safe_local_path(record->local_path)) {
    no_file();
    return Error(400, error_message("Profile %s has an unsafe local path", reference.id.c_str()));
  }
  reference.set_profile(*record);
  // An unreadable file is no error here: the function still succeeds and only is_exist tells the
  // difference.
  reference.is_exist = !check_file_access(reference.get_storage_path(), kAccessRead);
  return {};
}

}  // namespace

// Resolves film, print and camera in that order. The first error ends the run, and what the
// earlier steps wrote to the state stays. Exceptions become a 400 error, so callers have one kind
// of failure to handle.
Error State::resolve_profiles(const std::shared_ptr<platform::User>& user) {
  try {
    if (Error error = resolve_film_profile(film.profile.get_id(), user)) return error;
    if (Error error = resolve_print_profile(print_options.print_media.profile.get_id(), user)) {
      return error;
    }
    if (Error error = resolve_camera_profile(input.camera.profile.get_id(), user)) return error;
  } catch (const std::exception& e) {
    return Error(400, e.what());
  }
  return {};
}

Error State::resolve_film_profile(const std::string& id, const std::shared_ptr<platform::User>& user) {
  // Stored before the user check, so the reference carries the requested id even when there is no
  // container.
  film.profile.id = id;
  if (!user) return no_container();
  return resolve_stored(film.profile, user->get_film_storage().get(), user->get_film_cache_folder(),
                        user->get_storage_root());
}

Error State::resolve_camera_profile(const std::string& id, const std::shared_ptr<platform::User>& user) {
  auto& camera = input.camera;
  camera.profile.id = id;
  // For other input space types the id is recorded and the call succeeds, with no container
  // needed.
  if (input.space.type != VNTR_Camera) return {};
  if (!user) return no_container();
  if (Error error = resolve_stored(camera.profile, user->get_camera_storage().get(),
                                   user->get_camera_cache_folder(), user->get_storage_root())) {
    return error;
  }
  // Reached once the record is found and its path accepted, even if the file cannot be read, so
  // enabled does not imply is_exist.
  camera.enabled = true;
  film.compression_enabled = false;
  return {};
}

Error State::resolve_print_profile(const std::string& id, const std::shared_ptr<platform::User>& user) {
  auto& reference = print_options.print_media.profile;
  reference.id = id;
  // A copy of the list; found and switches point into it, so a reload on another thread cannot
  // invalidate them.
  const std::vector<ofx::PrintProfileEntry> entries = ofx::get_print_profile_list().entries();
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const ofx::PrintProfileEntry& entry) { return entry.id == reference.id; });

  const ofx::PrintProfileEntry* switches = nullptr;
  if (!print_options.enabled) {
    // With printing off, the first entry's switches apply whatever the id. For Linear that means
    // normalize true, compensate_paper false and cineon_print_space false.
    if (!entries.empty()) switches = &entries.front();
  } else if (found == entries.end()) {
    // switches stays null for an unknown id, so the three flags at the end keep their previous
    // values.
    reference.is_exist = false;
  } else {
    switches = &*found;
    if (found->is_builtin || found->path.empty()) {
      // Starting from a fresh reference drops what an earlier resolution left; the id is then
      // restored from the entry.
      reference = states::CLutFile{};
      reference.id = found->id;
    } else if (!user) {
      // Unlike film and camera, a missing user is no error for print: the reference gets no file,
      // but the entry's switches still apply.
      reference.set_file(found->id, "");
      reference.is_exist = false;
    } else {
      reference.set_cache_dir_path(user->get_print_cache_folder());
      reference.set_storage_dir_path(found->use_storage_dir ? user->get_storage_root() : "");
      reference.set_file(found->id, found->path);
      reference.is_exist = true;
    }
  }
  if (switches) {
    // Part of the result lands in the film settings, so choosing a print profile also changes film
    // state. A stored profile sets compensate_paper to true and the other two to false.
    film.profile.normalize = switches->normalize;
    film.compensate_paper = switches->compensate_paper;
    print_options.cineon_print_space = switches->cineon_print_space;
  }
  return {};
}

}  // namespace vantrell
