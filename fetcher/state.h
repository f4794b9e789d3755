#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/error.h"
#include "fetcher/container_module.h"
#include "fetcher/handler_gate.h"
#include "rx/composite_subscription.h"
#include "rx/observable.h"
#include "rx/subject.h"
#include "src/camera/profile_info.h"
#include "src/common/profile/profile_info.h"

namespace vantrell {

// The profile kinds a run handles.
enum fetcher_mask_mode : std::uint32_t {
  kFetchFilms = 1,
  kFetchPrints = 2,
  kFetchCameras = 4,
  kFetchAll = 7,
};

namespace film {
class UpdatesManager;
}
namespace print {
class UpdatesManager;
}
namespace camera {
class UpdatesManager;
}

}  // namespace vantrell

namespace vantrell::platform::fetcher {

// The download state machine: the streams a run reports on, the per-kind updates managers
// and the lists of profiles waiting to be fetched. Every step runs on one worker thread
// (run); publishing is allowed from any thread.
class state {
 public:
  // type 1: perform the step of kind; 2: the step finished (value: its count); 3: it failed.
  struct action_t {
    std::int32_t type = 0;
    std::int32_t kind = 0;
    std::uint64_t value = 0;
    friend bool operator==(const action_t&, const action_t&) = default;
  };
  struct error_t {
    std::string title;  // empty: the window's default title
    Error error;
  };
  using progress_t = std::uint64_t;  // whole percent
  struct profile_info_t {
    std::int32_t status = 0;  // 0: transfer starting or profile being verified; 1: stored
    std::string id;
    std::string caption;
  };

  // Steps of the step table, by action kind.
  enum step_kind : std::int32_t {
    kLogin = 1,
    kCheckFilms = 2,
    kCheckPrints = 3,
    kCheckCameras = 4,
    kFetchFilmsStep = 5,
    kFetchPrintsStep = 6,
    kFetchCamerasStep = 7,
    kVerifyFilms = 8,
    kVerifyPrints = 9,
    kVerifyCameras = 10,
    kDownloadBundle = 11,
  };
  using step = std::function<void(const state&)>;

  // The three per-kind managers, shared: steps and handlers hold their own reference, so a
  // later container may replace them while they still run.
  struct managers_t {
    std::shared_ptr<vantrell::film::UpdatesManager> film;
    std::shared_ptr<vantrell::print::UpdatesManager> print;
    std::shared_ptr<vantrell::camera::UpdatesManager> camera;
  };

  // The process-wide state over the process-wide container module; never destroyed, so
  // threads still running at exit never see it go.
  static state& instance();

  // A state whose run reads containers from the given stream.
  explicit state(rxcpp::observable<container_event> containers);
  // Ends the subscriptions of run and waits for a handler that is running.
  ~state();
  state(const state&) = delete;
  state& operator=(const state&) = delete;

  // Publishes {1, kind, value} on the action stream.
  void post_action(std::int32_t kind, std::uint64_t value) const;
  // Reads test mode, then subscribes on_container to the container stream and the
  // dispatcher to the action stream, each on a worker of event_loop_coordination.
  void run(fetcher_mask_mode mask) const;

  // Replaces the step of a kind (1 to 11).
  void install_step(std::int32_t kind, step s);

  bool test_mode() const;
  managers_t managers() const;
  std::vector<common::profile::ProfileInfo> pending_films() const;
  std::vector<common::profile::ProfileInfo> pending_prints() const;
  std::vector<vantrell::camera::ProfileInfo> pending_cameras() const;

  const rxcpp::subjects::subject<error_t> error_stream;
  const rxcpp::subjects::subject<action_t> action_stream;
  const rxcpp::subjects::subject<progress_t> film_progress;
  const rxcpp::subjects::subject<progress_t> print_progress;
  const rxcpp::subjects::subject<progress_t> camera_progress;
  const rxcpp::subjects::subject<progress_t> bundle_progress;
  const rxcpp::subjects::subject<progress_t> spare_progress;
  const rxcpp::subjects::subject<profile_info_t> spare_profile_info;
  const rxcpp::subjects::subject<profile_info_t> film_profile_info;
  const rxcpp::subjects::subject<profile_info_t> print_profile_info;
  const rxcpp::subjects::subject<profile_info_t> camera_profile_info;

 private:
  void publish_action(std::int32_t type, std::int32_t kind, std::uint64_t value) const;
  void publish_error(const Error& error) const;
  // 500 "Update manager has been failed".
  static Error manager_missing();

  void on_container(const container_event& container) const;
  void on_action(const action_t& action, fetcher_mask_mode mask) const;

  void login() const;
  void check_update_films() const;
  void check_update_prints() const;
  void check_update_cameras() const;

  // A check step: the kind's manager checks for updates, the result replaces the pending
  // list and the kind's fetch is posted.
  struct check_texts;
  template <class Entry, class Manager>
  void check_updates_of(std::int32_t kind, const std::shared_ptr<Manager>& manager,
                        std::vector<Entry>& pending, const check_texts& texts) const;

  rxcpp::observable<container_event> containers_;
  mutable std::atomic<bool> test_mode_{false};
  // Guards the managers, the pending lists and the step table.
  mutable std::mutex mutex_;
  mutable managers_t managers_;
  mutable std::vector<common::profile::ProfileInfo> pending_films_;
  mutable std::vector<common::profile::ProfileInfo> pending_prints_;
  mutable std::vector<vantrell::camera::ProfileInfo> pending_cameras_;
  std::array<step, 12> steps_;
  rxcpp::composite_subscription lifetime_;
  mutable handler_gate gate_;
};

}  // namespace vantrell::platform::fetcher
