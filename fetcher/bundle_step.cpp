/*
 * Runs one profile bundle update for the container's user. It takes the service address from the
 * user's settings, signs in, downloads the bundle while publishing progress, updates the container
 * and then posts the film, print and camera counts for verification. Each stage starts from the
 * result of the one before, and a missing address is published as an error before any request is
 * made.
 */
#include "fetcher/bundle_step.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "common/error_text.h"
#include "fetcher/account_connection.h"
#include "fetcher/chain_end.h"
#include "fetcher/payload_key.h"
#include "fetcher/state.h"
#include "network/bundle_updates_manager.h"
#include "network/camera_updates_manager.h"

namespace vantrell::platform::fetcher {
namespace {

void print_line(const std::string& line) {
  std::cout << line << std::endl;
}

}  // namespace

// Drops the fraction, so 99.9 shows as 99 and 100 appears only once it is reached.
std::uint64_t bundle_percent(float percent) { return static_cast<std::uint64_t>(percent); }

bundle_step::bundle_step() : held_(std::make_shared<held>()) {}

void bundle_step::operator()(const state& s) const {
  const auto publish_error = [&s](const Error& error) {
    s.error_stream.get_subscriber().on_next({std::string(), error});
  };
  const auto camera = s.managers().camera;
  // A missing camera manager or user takes the same path as a missing address, so user is not null
  // past the check below.
  const std::shared_ptr<User> user = camera ? camera->get_user() : nullptr;
  const auto url = user ? user->get_setting(kRestUrlKey) : nonstd::make_unexpected(Error(602, "no container"));
  // Without an address nothing would ever end the run: the window is told.
  if (!url || !url->is_string()) {
    publish_error(Error(602, "Profiles bundle address is not set"));
    return;
  }
  const std::string base = url->get<std::string>();
  print_line("url: " + base);
  auto manager = std::make_shared<common::profile::BundleUpdatesManager>(base + "/raw_profiles.zqjbundle", user,
                                                                         std::string(), payload_key());
  {
    // The manager is stored under the lock because held_ is shared state that even this const call
    // changes.
    const std::lock_guard lock(held_->mutex);
    held_->manager = manager;
  }
  promise::Promise chain = account_connection(user).request_token(base);
  // The steps hold manager by value, which keeps it alive between them, but s by reference, so the
  // state must outlive the chain.
  chain
      .then([&s, manager](const std::string& token) {
        // Set before the download starts, so that the request can use it.
        manager->set_access_token(token);
        return manager->download([&s](float percent) {
          s.bundle_progress.get_subscriber().on_next(bundle_percent(percent));
        });
      })
      .then([manager](const std::string& bundle_file) {
        print_line("Completed with: " + bundle_file);
        return manager->update_container(bundle_file);
      })
      .then([&s, user]() {
        print_line("Updated container");
        // Counted only after update_container has finished, so the numbers come from the storages
        // as the update left them.
        s.post_action(state::kVerifyFilms, user->get_film_storage()->get_profiles(-1).size());
        s.post_action(state::kVerifyPrints, user->get_print_storage()->get_profiles(-1).size());
        s.post_action(state::kVerifyCameras, user->get_camera_storage()->get_profiles().size());
      });
  fail_with(chain, publish_error);
}

}  // namespace vantrell::platform::fetcher
