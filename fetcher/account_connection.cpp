/*
 * Builds a client from the user and the service key, signs in and passes on the access token. The
 * settings are read anew on each call.
 */
#include "fetcher/account_connection.h"

#include "fetcher/app_settings.h"
#include "network/client.h"

namespace vantrell::platform::fetcher {

promise::Promise account_connection::request_token(const std::string& base_url) const {
  const auto client =
      network::make_client(base_url + "/v1/api", user_, load_app_settings().values.service_key,
                           kClientName, kServiceTimeout);
  return client->login(false).then([](const std::shared_ptr<network::Client>& signed_in) {
    return signed_in->get_access_token();
  });
}

}  // namespace vantrell::platform::fetcher
