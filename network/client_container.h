#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "crypto/digest.h"
#include "network/http_rpc.h"
#include "network/reply.h"
#include "src/container/user.h"

namespace vantrell::network::impl {

// The client's implementation record: the transport state, the user's container, the keys.
class ClientContainer : public HttpRpc {
 public:
  ClientContainer(std::string api_url, std::shared_ptr<platform::User> user,
                  std::string service_public_key, std::string service_private_key,
                  std::string client_name, std::uint64_t timeout);

  // One JSON-RPC POST: the parsed reply, or 400 with libcurl's text when the transfer fails.
  // A body that is not JSON throws the JSON library's parse error.
  Reply send(const std::string& method, const nlohmann::json& params, std::uint64_t id,
             std::uint64_t timeout) const;

  Reply get_cuid_state_request(const std::string& token);
  // Stores the new token under "__ACCESS_TOKEN__" and returns it as a JSON string.
  Reply get_auth_token_request();
  Reply set_user_info_request();
  // A signed call whose download links ("url" members of the result's elements) get the
  // cuid and the signature appended.
  Reply get_request(const std::string& method, const nlohmann::json& params);

  std::string get_cuid() const { return user_->get_cuid(); }
  const std::shared_ptr<platform::User>& get_user() const { return user_; }
  const std::string& get_access_token() const { return access_token_; }
  void set_access_token(std::string token) { access_token_ = std::move(token); }

 private:
  using Filler = std::function<void(ed25519::Digest::Calculator&)>;
  // Signs the digest with the key; the request's params are "cuid" and "signature" with the
  // members of params merged over them (the signature's text also goes to *signature when
  // given); sends and applies the reply rule. No request goes out
  // when the key text gives no pair: 500 "Signing key is missing".
  Reply signed_call(const std::string& method, const ed25519::Digest& digest,
                    const std::string& key_text, const nlohmann::json& params,
                    const std::string& fixed_text, std::string* signature = nullptr);
  ed25519::Digest token_digest(const std::string& token) const;

  std::string api_url_;
  std::shared_ptr<platform::User> user_;
  std::string service_public_key_;
  std::string service_private_key_;
  std::string client_name_;
  std::uint64_t timeout_;
  std::atomic<std::uint32_t> counter_{0};
  std::string access_token_;
};

}  // namespace vantrell::network::impl
