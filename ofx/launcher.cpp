/*
 * Passes each call straight to the platform launcher and returns its errors and status unchanged.
 */
#include "ofx/launcher.h"

#include "ofx/posix_launcher.h"

namespace vantrell::platform {

// Created here and never replaced, so the forwarding methods need no null check. The protocol type
// keeps the platform class out of the header.
Launcher::Launcher() : launcher_(std::make_unique<impl::Launcher>()) {}

Error Launcher::set_path(const std::string& path) { return launcher_->set_path(path); }

void Launcher::set_arguments(const std::vector<std::string>& arguments) {
  launcher_->set_arguments(arguments);
}

Error Launcher::launch(bool wait) { return launcher_->launch(wait); }

void Launcher::set_finish_callback(FinishCallback callback) {
  launcher_->set_finish_callback(std::move(callback));
}

std::int32_t Launcher::get_status() const { return launcher_->get_status(); }

void Launcher::set_environment(Environment entries) {
  launcher_->set_environment(std::move(entries));
}

}  // namespace vantrell::platform
