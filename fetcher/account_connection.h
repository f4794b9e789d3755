#pragma once

#include <memory>
#include <string>

#include "promise/promise.h"
#include "src/container/user.h"

namespace vantrell::platform::fetcher {

// The name the profile service knows this program by.
inline constexpr const char* kClientName = "Vantrell Film Ofx";
// Time-out of every profile service call, in seconds.
inline constexpr std::uint64_t kServiceTimeout = 60;

// The container's account connection: asks the profile service for an access token.
class account_connection {
 public:
  explicit account_connection(std::shared_ptr<User> user) : user_(std::move(user)) {}

  // Resolves with the access token of a sign-in (without the token check) at
  // base_url + "/v1/api" under the application's service key, or rejects with its Error.
  // Runs on the calling thread.
  promise::Promise request_token(const std::string& base_url) const;

 private:
  std::shared_ptr<User> user_;
};

}  // namespace vantrell::platform::fetcher
