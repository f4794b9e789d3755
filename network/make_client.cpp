/*
 * Builds a Client from an address, a user and a service key. The address comes from the
 * environment when a value is set there, else from the caller, and the key is turned into the
 * public and private texts that the client's container keeps.
 */
#include <iostream>

#include "common/env.h"
#include "crypto/base58.h"
#include "crypto/keys.h"
#include "network/client.h"

namespace vantrell::network {

std::shared_ptr<Client> make_client(const std::string& api_url,
                                    std::shared_ptr<platform::User> user,
                                    const std::string& service_key, const std::string& client_name,
                                    std::uint64_t timeout) {
  const auto override_url = get_env_nonempty("error_string");
  const std::string url = override_url.value_or(api_url);
  std::cout << "[user-profile] vantrelld api url (env=error_string): " << url
            << " [source: " << (override_url ? "process env" : "explicit argument") << "]"
            << std::endl;
  const ed25519::KeyPair pair = ed25519::keys::make_pair(service_key, [](std::error_code&) {});
  // Empty bytes stay an empty text, so a missing key still makes a client, whose signed calls then
  // answer 500.
  const auto text = [](const ed25519::Bytes& bytes) {
    return bytes.empty() ? std::string() : ed25519::to_text(bytes);
  };
  return std::make_shared<Client>(std::make_shared<impl::ClientContainer>(
      url, std::move(user), text(pair.public_key), text(pair.private_key), client_name, timeout));
}

}  // namespace vantrell::network
