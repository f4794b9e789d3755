#include "common/log.h"
#include "fetcher/app_settings.h"
#include "fetcher/state.h"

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
  const bool bundle = wants_bundle(*container->user);
  log(1, "Container arrived: starting with %s", bundle ? "the bundle" : "sign-in");
  post_action(bundle ? kDownloadBundle : kLogin, 0);
}

}  // namespace vantrell::platform::fetcher
