/*
 * Runs the update of one profile kind and turns the manager's callbacks into the state's progress,
 * report, error and action streams. Each public step fills a Kind with what differs between films,
 * prints and cameras, and one shared fetch runs it. A run ends with a finished action and the
 * kind's verification, or with an error and a failed action. With nothing pending it goes straight
 * to the finish, so files already stored are still verified.
 */
#include "fetcher/fetch_steps.h"

#include <cstdio>
#include <functional>
#include <memory>

#include "common/log.h"
#include "fetcher/state.h"
#include "network/camera_updates_manager.h"
#include "network/profile_updates_manager.h"

namespace vantrell::platform::fetcher {
namespace {

// One kind's fetch: its action kinds, streams, file paths, count and texts.
struct Kind {
  std::int32_t action;
  std::int32_t verify;
  std::shared_ptr<network::ProfilesManager> manager;
  bool pending;
  // A reference into the state, which must therefore outlive the callbacks that hold copies of
  // this Kind.
  const rxcpp::subjects::subject<state::progress_t>& progress;
  const rxcpp::subjects::subject<state::profile_info_t>& reports;
  // The profile file of an id, absolute.
  std::function<std::string(const User&, const std::string&)> file_path;
  // A function and not a number: the count is read at the finish, when the update may have changed
  // the store.
  std::function<std::size_t(const User&)> stored;
  const char* log_text;
  // Whether test mode adds " (<id>)" to report texts.
  bool test_mode_id;
};

void fetch(const state& s, Kind kind) {
  // Holds its own copy of kind because on_complete may call it after fetch has returned. Without a
  // manager or user the verification is posted with a count of 0.
  const auto finish = [&s, kind] {
    s.action_stream.get_subscriber().on_next({2, kind.action, 0});
    kind.progress.get_subscriber().on_next(100);
    const std::shared_ptr<User> user = kind.manager ? kind.manager->get_user() : nullptr;
    s.post_action(kind.verify, user ? kind.stored(*user) : 0);
  };
  if (!kind.manager || !kind.pending) return finish();
  const auto report_text = [&s, kind](const network::ProfileInfoProtocol& r) {
    return kind.test_mode_id && s.test_mode() ? r.caption + " (" + r.id + ")" : r.caption;
  };
  std::shared_ptr<network::ProfileHolder> holder = kind.manager->update();
  holder->on_progress([kind](std::uint64_t total, std::uint64_t received, std::uint64_t, std::uint64_t) {
        kind.progress.get_subscriber().on_next(fetch_percent(total, received));
      })
      .on_profile_updated([kind, report_text](const network::ProfileInfoProtocol& r) {
        // A file being fetched loses its side file: it is verified afresh.
        if (const auto user = kind.manager->get_user()) {
          // verify_files skips the full read when this sum matches the file's digest. If there is
          // no side file, remove just fails and its result is ignored.
          std::remove((kind.file_path(*user, r.id) + ".md5").c_str());
        }
        kind.reports.get_subscriber().on_next({0, r.id, report_text(r)});
      })
      .on_profile_info([kind, report_text](const network::ProfileInfoProtocol& r) {
        kind.reports.get_subscriber().on_next({1, r.id, report_text(r)});
      })
      .on_error([&s, kind](const Error& error) {
        // log_text is itself the format string, so it must hold one %i and then one %s.
        log(0, kind.log_text, error.value(), error.message().c_str());
        s.error_stream.get_subscriber().on_next({std::string(), error});
        s.action_stream.get_subscriber().on_next({3, kind.action, 0});
      })
      .on_complete(finish);
}

std::size_t film_count(const std::shared_ptr<film::ProfileStorage>& store) {
  return store ? store->get_profiles(-1).size() : 0;
}

}  // namespace

std::uint64_t fetch_percent(std::uint64_t total_bytes, std::uint64_t received_bytes) {
  if (total_bytes == 0) return 0;
  // Dividing as float keeps the fraction that integer division would lose: 1 of 3 bytes gives
  // 33.3, cut to 33.
  return static_cast<std::uint64_t>(static_cast<float>(received_bytes) / static_cast<float>(total_bytes) * 100.0f);
}

void fetch_films(const state& s) {
  // 5 and 8 are kFetchFilmsStep and kVerifyFilms. Whether films are pending is read once, here.
  fetch(s, {5, 8, s.managers().film, !s.pending_films().empty(), s.film_progress, s.film_profile_info,
            [](const User& u, const std::string& id) { return u.get_film_file_path(id); },
            [](const User& u) { return film_count(u.get_film_storage()); }, "Film Profiles update error[%i]: %s",
            true});
}

void fetch_prints(const state& s) {
  fetch(s, {6, 9, s.managers().print, !s.pending_prints().empty(), s.print_progress, s.print_profile_info,
            [](const User& u, const std::string& id) { return u.get_print_file_path(id); },
            [](const User& u) { return film_count(u.get_print_storage()); }, "Print Profiles update error[%i]: %s",
            false});
}

void fetch_cameras(const state& s) {
  fetch(s, {7, 10, s.managers().camera, !s.pending_cameras().empty(), s.camera_progress, s.camera_profile_info,
            [](const User& u, const std::string& id) { return u.get_camera_file_path(id); },
            [](const User& u) {
              const auto store = u.get_camera_storage();
              return store ? store->get_profiles().size() : std::size_t{0};
            },
            "Camera Profiles update error[%i]: %s", true});
}

}  // namespace vantrell::platform::fetcher
