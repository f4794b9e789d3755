/*
 * Checks the stored profile files of one kind and removes those that do not read correctly.
 * verify_stored_files picks the kind's store, folders and reader, verify binds them to callbacks,
 * and verify_files takes the ids through these. An .md5 side file written beside a verified
 * profile lets a later run skip the full read while the digest is unchanged. The run ends in a
 * finished action when no file failed, otherwise in an error and a failed action.
 */
#include "fetcher/verify_steps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "common/error_text.h"
#include "common/folder_walk.h"
#include "common/private_files.h"
#include "common/regular_file.h"
#include "crypto/md5.h"
#include "fetcher/payload_key.h"
#include "fetcher/state.h"
#include "network/camera_updates_manager.h"
#include "network/profile_updates_manager.h"
#include "src/container/local_path.h"
#include "src/profile_files/clut_reader.h"
#include "src/profile_files/mlut_reader.h"

namespace vantrell::platform::fetcher {
namespace {

using state_t = state;

bool payload_present(const Bytes& payload) { return !payload.empty(); }
// The two overloads let verify treat documents with one payload and with several alike; one empty
// payload in the list fails the document.
bool payload_present(const std::vector<Bytes>& payloads) {
  for (const Bytes& payload : payloads) {
    if (payload.empty()) return false;
  }
  return true;
}

// One kind of verification: its store, folders, reader, streams and texts.
template <class Storage, class Reader>
struct Kind {
  std::int32_t action;
  std::shared_ptr<Storage> store;
  std::string root;
  std::string cache;
  Reader reader;
  const rxcpp::subjects::subject<state_t::profile_info_t>& reports;
  const rxcpp::subjects::subject<state_t::progress_t>& progress;
  const char* message;
  bool camera;
};

// The callbacks capture locals by reference, which holds because verify_files calls them and
// returns before verify does. A missing store or key ends the run before any profile is read.
template <class Storage, class Reader>
void verify(const state_t& s, const Kind<Storage, Reader>& kind, const Bytes& key) {
  const auto fail = [&](const Error& error) {
    // Cameras publish their failure event before the error; films and print media after.
    if (kind.camera) s.action_stream.get_subscriber().on_next({3, kind.action, 0});
    s.error_stream.get_subscriber().on_next({std::string(), error});
    if (!kind.camera) s.action_stream.get_subscriber().on_next({3, kind.action, 0});
  };
  if (!kind.store) return fail(Error(500, make_error_text("The profile store is not available")));
  // A cache folder that cannot be made is reported but does not end the run, since profiles can be
  // read without one.
  if (const Error made = walk_to_folder(kind.root, kind.cache)) {
    s.action_stream.get_subscriber().on_next({3, kind.action, 0});
    s.error_stream.get_subscriber().on_next({std::string(), made});
  } else {
    // Side files that an interrupted run began; the plug-in's writes in progress stay.
    remove_partial_files(kind.cache);
  }
  // Without the key every file would read as damaged: nothing is read or deleted.
  if (key.empty()) return fail(Error(605, "Profile key is not available"));

  const bool test_mode = s.test_mode();
  verify_functions functions;
  functions.path = [&](const std::string& id) -> std::string {
    auto record = kind.store->get_profile(id, -1);
    // A missing record or a refused path gives an empty path, which verify_files counts as a
    // failure without calling the reader.
    if (!record || !is_safe_local_path(record->local_path)) return {};
    std::string path = kind.root + record->local_path;
    // Nothing is read, written or removed through a link planted in the container.
    if (Error error = walk_to_folder(kind.root, path.substr(0, path.rfind('/')), MissingFolders::kRefuse)) {
      functions.error(error);
      return {};
    }
    return path;
  };
  functions.report = [&](const std::string& id) {
    auto record = kind.store->get_profile(id, -1);
    if (!record) return;
    std::string text = record->caption;
    if (kind.camera && test_mode) text += " (" + record->id + ")";
    kind.reports.get_subscriber().on_next({0, record->id, text});
  };
  functions.valid = [&](const std::string& path) {
    // A cache folder that cannot be written fails the first read; only a file that also
    // fails without a cache folder is damaged.
    auto document = kind.reader(path, key, kind.cache, true);
    if (!document) document = kind.reader(path, key, std::string(), true);
    return document && payload_present(document->payload);
  };
  functions.progress = [&](std::uint64_t p) { kind.progress.get_subscriber().on_next(p); };
  functions.error = [&](const Error& error) { s.error_stream.get_subscriber().on_next({std::string(), error}); };

  const std::int32_t failures = verify_files(kind.store->get_profiles(), functions);
  if (failures < 1) {
    s.action_stream.get_subscriber().on_next({2, kind.action, kind.store->get_profiles().size()});
    return;
  }
  fail(Error(605, make_error_text(kind.message, failures)));
}

template <class Manager>
std::shared_ptr<User> user_of(const std::shared_ptr<Manager>& manager) {
  return manager ? manager->get_user() : nullptr;
}

}  // namespace

// Reaches the store and the streams only through the given functions and returns the number of
// failed ids. An empty list gives 0 failures and a progress of 100.
std::int32_t verify_files(const std::vector<std::string>& ids, const verify_functions& functions) {
  const auto count = static_cast<std::int32_t>(ids.size());
  std::int32_t done = 0;
  std::int32_t failures = 0;
  for (const std::string& id : ids) {
    const std::string path = functions.path(id);
    functions.report(id);
    const std::string sum = path + ".md5";
    ++done;
    // done already includes this id, so of 3 ids the first gives 33, the second 66 and the last
    // 100. A failed id moves the bar as well.
    const auto p = static_cast<std::uint64_t>(static_cast<float>(done) / static_cast<float>(count) * 100.0f);
    const std::optional<std::string> digest = path.empty() ? std::nullopt : md5_file_hex(path);
    // A side file equal to the current digest stands for an earlier verification of the same
    // bytes, so the reader is skipped and the id is done.
    if (digest && read_regular_file(sum) == *digest) {
      functions.progress(p);
      continue;
    }
    const bool valid = !path.empty() && functions.valid(path);
    functions.progress(p);
    if (valid) {
      // The sum is stored only after the reader accepted the file; otherwise a damaged file would
      // match its own sum next time.
      if (digest) write_file_atomically(sum, *digest, 0644);
      continue;
    }
    ++failures;
    // The failure is counted before the removal, so a file that cannot be deleted adds an error
    // but does not change the result.
    if (std::remove(path.c_str()) != 0) functions.error(Error(605, std::strerror(errno)));
  }
  // After a failure the bar falls back to 0, replacing the last percent from the loop.
  functions.progress(failures == 0 ? 100 : 0);
  return failures;
}

void verify_stored_files(const state& s, std::int32_t kind, const std::shared_ptr<User>& user, const Bytes& key) {
  // Without a user there is no store to check, and the step ends with no action and no error.
  if (!user) return;
  const std::string root = user->get_storage_root();
  switch (kind) {
    case state::kVerifyFilms:
      return verify(s,
                    Kind{kind, user->get_film_storage(), root, user->get_film_cache_folder(),
                         &vantrell::film::read_mlut_file, s.film_profile_info, s.film_progress,
                         "%i Film Profiles could not be verified. Reopen Kavrinor and try check updates again", false},
                    key);
    case state::kVerifyPrints:
      return verify(
          s,
          Kind{kind, user->get_print_storage(), root, user->get_print_cache_folder(), &vantrell::film::read_mlut_file,
               s.print_profile_info, s.print_progress,
               "%i Print Media Profiles could not be verified. Reopen Kavrinor and try check updates again", false},
          key);
    case state::kVerifyCameras:
      // The closing true marks cameras: their failed action precedes the error, and test mode adds
      // the id to their captions.
      return verify(s,
                    Kind{kind, user->get_camera_storage(), root, user->get_camera_cache_folder(),
                         &vantrell::camera::read_clut_file, s.camera_profile_info, s.camera_progress,
                         "%i Camera Profiles could not be verified. Reopen Kavrinor and try check updates again", true},
                    key);
    default: return;
  }
}

void verify_film_files(const state& s) {
  // The user comes from the manager in place now, so if a newer container replaced the managers
  // since the fetch, its files are the ones verified.
  verify_stored_files(s, state::kVerifyFilms, user_of(s.managers().film), payload_key());
}

void verify_print_files(const state& s) {
  verify_stored_files(s, state::kVerifyPrints, user_of(s.managers().print), payload_key());
}

void verify_camera_files(const state& s) {
  verify_stored_files(s, state::kVerifyCameras, user_of(s.managers().camera), payload_key());
}

}  // namespace vantrell::platform::fetcher
