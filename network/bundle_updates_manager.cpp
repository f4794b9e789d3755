/*
 * Installs a profile bundle: download fetches the file on its own thread, and update_container
 * unpacks it and fills the stores on the calling thread. The path that download resolves with is
 * what update_container expects. Installing runs three passes, film, print and camera, each
 * listing a folder, reading its files with the payload key and storing a record per file. A file
 * that cannot be read stops the work at once, while a failed store write is remembered and
 * reported at the end. Records stored before a failure are not taken back.
 */
#include "network/bundle_updates_manager.h"

#include <unistd.h>

#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/error_text.h"
#include "common/regular_file.h"
#include "network/bundle_download.h"
#include "network/bundle_profile_info.h"
#include "network/http_rpc.h"
#include "network/profiles_bundle.h"
#include "src/camera/references.h"

namespace vantrell::common::profile {
namespace {

// The first failed store write; the install goes on after it.
struct WriteErrors {
  // Holds the earliest failure; later ones are dropped by note, which also ignores an empty Error.
  Error first;
  void note(const Error& error) {
    if (error && !first) first = error;
  }
};

// Reads each listed file of the folder and stores its record; the reader's Error stops it.
template <class Read, class Store>
Error install_pass(const std::string& folder, const std::vector<std::string>& names,
                   const std::string& relative_folder, Read read, Store store) {
  // The file is read through its full path, but the record gets the path under relative_folder.
  // When a read fails, the files before it in the list are already stored and the ones after it
  // are not tried.
  for (const auto& name : names) {
    const auto document = read(folder + "/" + name);
    if (!document) return document.error();
    store(*document, relative_folder + "/" + name);
  }
  return {};
}

nonstd::expected<camera::References, Error> read_references(const std::string& path) {
  const auto failure = [](const std::string& why) {
    return nonstd::make_unexpected(Error(400, make_error_text("references.json could not be read: %s", why.c_str())));
  };
  const auto text = read_regular_file(path);
  if (!text) return failure("it cannot be opened: " + text.error().message());
  try {
    // The last two arguments keep exceptions on and treat comments in the JSON as errors. The try
    // also covers from_json, so a library exception raised while the parsed values are converted
    // becomes the same kind of Error as a syntax error.
    return camera::References::from_json(nlohmann::json::parse(*text, nullptr, true, false));
  } catch (const nlohmann::json::exception& exception) {
    return failure(exception.what());
  }
}

}  // namespace

BundleUpdatesManager::BundleUpdatesManager(std::string bundle_url, std::shared_ptr<platform::User> user,
                                           std::string access_token, Bytes payload_key)
    : bundle_url_(std::move(bundle_url)),
      access_token_(std::move(access_token)),
      user_(std::move(user)),
      payload_key_(std::move(payload_key)) {}

promise::Promise BundleUpdatesManager::execute(const std::function<void(const promise::Defer&)>& body) {
  return network::HttpRpc::execute(body);
}

promise::Promise BundleUpdatesManager::download(const ProgressCallback& progress) const {
  return execute([&](const promise::Defer& defer) {
    // The thread owns copies of the address, token and callback and does not hold this, so the
    // manager may be destroyed or given another token while the download runs. The callback is
    // handed to the download on that thread, so it must not rely on the caller's thread.
    std::thread([defer, url = bundle_url_, token = access_token_, progress] {
      auto path = download_bundle_file(url, token, progress);
      if (path) {
        defer.resolve(*path);
      } else {
        defer.reject(path.error());
      }
    }).detach();
  });
}

promise::Promise BundleUpdatesManager::update_container(const std::string& bundle_path) const {
  return execute([&](const promise::Defer& defer) {
    std::optional<Error> failed;
    // The failure is caught in a local variable that is read two statements later, so this relies
    // on the extraction having settled its promise, and the fail callback having run, before the
    // call returns.
    ProfilesBundle::extract(bundle_path, user_->get_storage_root(), {})
        .fail([&failed](const Error& error) { failed = error; });
    ::unlink(bundle_path.c_str());
    // The bundle file has been removed by now whether or not the extraction worked, so another
    // attempt needs a new download.
    if (failed) return defer.reject(*failed);
    install_container(defer);
  });
}

void BundleUpdatesManager::install_container(const promise::Defer& defer) const {
  WriteErrors writes;
  // One pass for both film and print, which differ in folders and store alone. A store write's
  // Error goes to writes and does not stop the pass; the returned Error comes from the reader.
  const auto films = [&](const std::string& folder, const std::string& cache, const std::string& relative,
                         const std::shared_ptr<platform::film::ProfileStorage>& storage) {
    return install_pass(
        folder, list_profile_files(folder), relative,
        [&](const std::string& path) { return film::read_mlut_file(path, payload_key_, cache, false); },
        [&](const film::MlutDocument& document, const std::string& local_path) {
          writes.note(storage->update_profile(film::mlut_to_profile_info(document, local_path), false));
        });
  };
  if (Error error = films(user_->get_film_folder(), user_->get_film_cache_folder(), user_->get_film_folder(true),
                          user_->get_film_storage())) {
    return defer.reject(error);
  }
  if (Error error = films(user_->get_print_folder(), user_->get_print_cache_folder(),
                          user_->get_print_folder(true), user_->get_print_storage())) {
    return defer.reject(error);
  }

  const std::string camera_folder = user_->get_camera_folder();
  const auto names = list_profile_files(camera_folder);
  // Read even when the camera folder holds no profiles, so a missing or malformed references.json
  // rejects the installation, though the film and print records are stored by then.
  const auto references = read_references(user_->get_storage_root() + "/LUTs/references.json");
  if (!references) return defer.reject(references.error());
  const auto cameras = user_->get_camera_storage();
  // The references go into the store before the camera profiles; a failure here is noted and the
  // profiles are still installed.
  writes.note(cameras->update_references(*references));
  const Error error = install_pass(
      camera_folder, names, user_->get_camera_folder(true),
      [&](const std::string& path) {
        return camera::read_clut_file(path, payload_key_, user_->get_camera_cache_folder(), false);
      },
      [&](const camera::ClutDocument& document, const std::string& local_path) {
        writes.note(cameras->update_profile(camera::clut_to_profile_info(document, local_path)));
      });
  if (error) return defer.reject(error);
  // Reached once all three passes have run to their end, so a rejection here means that files were
  // read but at least one store write failed.
  if (writes.first) return defer.reject(writes.first);
  defer.resolve();
}

}  // namespace vantrell::common::profile
