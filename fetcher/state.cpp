/*
 * Drives the download run as a loop over the action stream: a type 1 action runs its step from the
 * table, and the step publishes further actions that come back the same way. A finished login
 * starts the checks the mask asks for; other actions are left to outside subscribers. Handlers run
 * on event-loop workers, not inside the publisher's call.
 */
#include "fetcher/state.h"

#include "common/env.h"
#include "common/log.h"
#include "fetcher/coordination.h"
#include "fetcher/download_steps.h"

namespace vantrell::platform::fetcher {

state& state::instance() {
  static state* process_state = new state(container_module::instance().containers());
  return *process_state;
}

state::state(rxcpp::observable<container_event> containers) : containers_(std::move(containers)) {
  steps_[kLogin] = &state::login;
  steps_[kCheckFilms] = &state::check_update_films;
  steps_[kCheckPrints] = &state::check_update_prints;
  steps_[kCheckCameras] = &state::check_update_cameras;
  install_download_steps(*this);
}

state::~state() {
  // Closing the gate first waits for a running handler and turns later ones away, since they use
  // this object. A handler must not destroy the state: it would wait for itself.
  gate_.close();
  lifetime_.unsubscribe();
}

void state::post_action(std::int32_t kind, std::uint64_t value) const {
  publish_action(1, kind, value);
}

void state::publish_action(std::int32_t type, std::int32_t kind, std::uint64_t value) const {
  action_stream.get_subscriber().on_next({type, kind, value});
}

void state::publish_error(const Error& error) const {
  error_stream.get_subscriber().on_next({std::string(), error});
}

Error state::manager_missing() { return Error(500, "Update manager has been failed"); }

void state::run(fetcher_mask_mode mask) const {
  // Read before subscribing, so the first handler already sees the value.
  test_mode_ = get_env("VANTRELL_TEST_MODE_PROFILES").has_value();
  // The two subscriptions have separate workers, so a container can arrive while a step runs; the
  // mutex covers the managers they share.
  containers_.observe_on(event_loop_coordination())
      .subscribe(lifetime_, [this](const container_event& container) {
        gate_.run([&] { on_container(container); });
      });
  action_stream.get_observable()
      .observe_on(event_loop_coordination())
      .subscribe(lifetime_, [this, mask](const action_t& action) {
        gate_.run([&] { on_action(action, mask); });
      });
}

void state::on_action(const action_t& action, fetcher_mask_mode mask) const {
  if (action.type == 1 && action.kind >= kLogin && action.kind <= kDownloadBundle) {
    step s;
    {
      // The step is copied out and run unlocked: steps lock this mutex themselves, for instance in
      // managers(), and std::mutex is not recursive.
      std::lock_guard lock(mutex_);
      s = steps_[action.kind];
    }
    if (s) s(*this);
    return;
  }
  if (action.type == 2 && action.kind == kLogin) {
    log(1, "Start checking updates...");
    // A mask of 5 (4 + 1) posts the camera and film checks and leaves prints out.
    if (mask & kFetchCameras) post_action(kCheckCameras, 0);
    if (mask & kFetchFilms) post_action(kCheckFilms, 0);
    if (mask & kFetchPrints) post_action(kCheckPrints, 0);
  }
}

void state::install_step(std::int32_t kind, step s) {
  if (kind < kLogin || kind > kDownloadBundle) return;
  std::lock_guard lock(mutex_);
  steps_[kind] = std::move(s);
}

bool state::test_mode() const { return test_mode_; }

state::managers_t state::managers() const {
  std::lock_guard lock(mutex_);
  return managers_;
}

std::vector<common::profile::ProfileInfo> state::pending_films() const {
  std::lock_guard lock(mutex_);
  return pending_films_;
}

std::vector<common::profile::ProfileInfo> state::pending_prints() const {
  std::lock_guard lock(mutex_);
  return pending_prints_;
}

std::vector<vantrell::camera::ProfileInfo> state::pending_cameras() const {
  std::lock_guard lock(mutex_);
  return pending_cameras_;
}

}  // namespace vantrell::platform::fetcher
