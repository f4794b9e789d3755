#include "common/log.h"
#include "fetcher/account_connection.h"
#include "fetcher/app_settings.h"
#include "fetcher/state.h"
#include "network/camera_updates_manager.h"
#include "network/profile_updates_manager.h"

namespace vantrell::platform::fetcher {
namespace {

// Whether the download-mode setting asks for the bundle: an integer (signed or unsigned) 2.
bool wants_bundle(const User& user) {
  const auto mode = user.get_setting(kDownloadModeKey);
  return mode && mode->is_number_integer() && *mode == 2;
}

}  // namespace

void state::on_container(const container_event& container) const {
  if (!container) {
    publish_error(container.error());
    return;
  }
  const loaded_settings settings = load_app_settings();
  if (settings.error) publish_error(settings.error);
  const std::string api_url = settings.values.update_url + "/v1/api";
  const std::string& key = settings.values.service_key;
  const auto& user = container->user;
  managers_t built;
  built.print = std::make_shared<vantrell::print::UpdatesManager>(api_url, user, key, kClientName);
  built.film = std::make_shared<vantrell::film::UpdatesManager>(api_url, user, key, kClientName);
  built.camera = std::make_shared<vantrell::camera::UpdatesManager>(api_url, user, key, kClientName,
                                                                    kServiceTimeout);
  {
    std::lock_guard lock(mutex_);
    std::swap(managers_, built);
  }  // the previous managers go outside the lock, once the steps using them let them go
  const bool bundle = wants_bundle(*user);
  log(1, "Container arrived: starting with %s", bundle ? "the bundle" : "sign-in");
  post_action(bundle ? kDownloadBundle : kLogin, 0);
}

}  // namespace vantrell::platform::fetcher
