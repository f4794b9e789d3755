#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace vantrell::common::profile {
class BundleUpdatesManager;
}

namespace vantrell::platform::fetcher {

class state;

// The whole percent the bundle progress publishes for the download's percent (cut, not
// rounded: 37.9 gives 37).
std::uint64_t bundle_percent(float percent);

// The step of kind 11: downloads the profile bundle from "__REST_URL__" +
// "/raw_profiles.zqjbundle" with the account's access token, installs it and posts the three
// verifications with the stored counts. It keeps the last run's bundle manager; copies share
// it, so the step table holds one.
class bundle_step {
 public:
  bundle_step();
  void operator()(const state& s) const;

 private:
  struct held {
    std::mutex mutex;
    std::shared_ptr<common::profile::BundleUpdatesManager> manager;
  };
  std::shared_ptr<held> held_;
};

}  // namespace vantrell::platform::fetcher
