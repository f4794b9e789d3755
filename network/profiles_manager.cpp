/*
 * Builds the client and fetcher the profile kinds share, and runs the sign-in that begins a check.
 */
#include "network/profiles_manager.h"

#include "common/env.h"

namespace vantrell::network {

// The user is copied for client_ and moved only into fetcher_; this relies on client_ being
// declared first.
ProfilesManager::ProfilesManager(const std::string& api_url, std::shared_ptr<platform::User> user,
                                 const std::string& service_key, const std::string& client_name,
                                 std::uint64_t timeout)
    : client_(make_client(api_url, user, service_key, client_name, timeout)),
      fetcher_(std::make_shared<Fetcher>(std::move(user), timeout)),
      test_mode_(get_env("VANTRELL_TEST_MODE_PROFILES").has_value()) {}

// The continuation holds the client, not this, so it doesn't depend on the manager's lifetime.
promise::Promise ProfilesManager::sign_in(bool full) const {
  return client_->login(full).then(guarded<>([client = client_, full] {
    return full ? client->set_user_info() : promise::resolve(client);
  }));
}

}  // namespace vantrell::network
