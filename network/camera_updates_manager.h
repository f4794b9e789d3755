#pragma once

#include <memory>
#include <vector>

#include "network/profiles_manager.h"
#include "src/camera/profile_info.h"

namespace vantrell::camera {

// The camera kind: refreshes the camera references on every check, skips new profiles the
// service lists as unpublished (outside test mode), stores into the camera store.
class UpdatesManager : public network::ProfilesManager {
 public:
  // (API URL, user, service key, client name, time-out in seconds)
  using network::ProfilesManager::ProfilesManager;

  using network::ProfilesManager::check_updates;
  // Resolves with a std::vector<camera::ProfileInfo>.
  promise::Promise check_updates(bool full) override;
  std::shared_ptr<network::ProfileHolder> update() override;

 private:
  std::shared_ptr<std::vector<ProfileInfo>> pending_ = std::make_shared<std::vector<ProfileInfo>>();
};

}  // namespace vantrell::camera
