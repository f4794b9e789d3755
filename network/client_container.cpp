/*
 * Builds, signs and sends the JSON-RPC requests behind the client. Public calls choose a digest, a
 * key and parameters and go through signed_call, which adds the user's cuid and the signature,
 * lets send do the transfer and passes the outcome to read_reply. Calls made for a signed-in user
 * sign the access token plus the cuid with the user's key; the request for a new token uses the
 * service key instead. The access token is shared state, so it must be set before calls that sign
 * with it.
 */
#include "network/client_container.h"

#include <utility>

#include "crypto/keys.h"
#include "crypto/seed.h"
#include "crypto/sign.h"
#include "network/curl_handle.h"

namespace vantrell::network::impl {
namespace {

// libcurl may deliver one reply in several blocks, hence the append. It treats a return value
// other than the number of bytes offered as a failure and aborts the transfer.
std::size_t append_block(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

bool is_empty_value(const nlohmann::json& value) {
  return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

void sign_links(nlohmann::json& element, const std::string& suffix) {
  if (element.is_object() && element.contains("url")) {
    // The value must be a string, since get throws for another type. "p/a.mlut" with the suffix
    // "?cuid=c1&signature=s1" becomes "p/a.mlut?cuid=c1&signature=s1".
    element["url"] = element["url"].get<std::string>() + suffix;
  }
}

}  // namespace

ClientContainer::ClientContainer(std::string api_url, std::shared_ptr<platform::User> user,
                                 std::string service_public_key, std::string service_private_key,
                                 std::string client_name, std::uint64_t timeout)
    : api_url_(std::move(api_url)),
      user_(std::move(user)),
      service_public_key_(std::move(service_public_key)),
      service_private_key_(std::move(service_private_key)),
      client_name_(std::move(client_name)),
      timeout_(timeout) {}

Reply ClientContainer::send(const std::string& method, const nlohmann::json& params,
                            std::uint64_t id, std::uint64_t timeout) const {
  // Each inner pair starts with a string, so the library builds an object from this list rather
  // than an array. The id is sent as text.
  const nlohmann::json request = {
      {"id", std::to_string(id)}, {"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
  const std::string text = request.dump();
  const CurlHandle handle = open_curl_handle();
  if (!handle) return nlohmann::json();
  std::string body;
  std::string headers;
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, api_url_.c_str());
  // libcurl keeps this pointer and does not copy the data, so text has to stay alive and unchanged
  // until the transfer is over.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, text.c_str());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(timeout));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, append_block);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, append_block);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &headers);
  if (const CURLcode code = curl_easy_perform(h); code != CURLE_OK) {
    // A transfer that fails gives code 400 with libcurl's own message. A reply that arrives is
    // judged by its body alone, as the HTTP status is not consulted.
    return nonstd::make_unexpected(Error(400, curl_easy_strerror(code)));
  }
  return parse_body(body);
}

Reply ClientContainer::signed_call(const std::string& method, const ed25519::Digest& digest,
                                   const std::string& key_text, const nlohmann::json& params,
                                   const std::string& fixed_text, std::string* signature) {
  const ed25519::KeyPair pair = ed25519::keys::make_pair(key_text, [](std::error_code&) {});
  // An empty pair ends the call before anything is sent, so a missing key shows up as this Error
  // and not as a refusal by the service.
  if (pair.empty()) return nonstd::make_unexpected(Error(500, "Signing key is missing"));
  const std::string signature_text = ed25519::sign(pair, digest).text();
  // Set before the transfer, so the caller's string is filled even if the call then fails.
  if (signature) *signature = signature_text;
  nlohmann::json request = {{"cuid", get_cuid()}, {"signature", signature_text}};
  // Caller parameters are added after the two fixed members, so a parameter named "cuid" or
  // "signature" would replace the value set above.
  for (const auto& [name, value] : params.items()) request[name] = value;
  // fetch_add returns the value before the increment, so successive requests carry successive ids.
  return read_reply(send(method, request, counter_.fetch_add(1), timeout_), fixed_text);
}

ed25519::Digest ClientContainer::token_digest(const std::string& token) const {
  const std::string cuid = get_cuid();
  // The order is part of what is signed: the token first, then the cuid, with nothing between
  // them.
  return ed25519::Digest([&](ed25519::Digest::Calculator& c) { c.append(token).append(cuid); });
}

// Takes the token as an argument because login checks a stored token before making it the
// container's access token.
Reply ClientContainer::get_cuid_state_request(const std::string& token) {
  return signed_call("get-cuid-state", token_digest(token), user_->get_private_key(),
                     nlohmann::json::object(), kCuidStateText);
}

Reply ClientContainer::get_auth_token_request() {
  // The seed itself is not among the parameters, so the digest made from it and the client name is
  // sent as text next to the signature over it.
  const ed25519::Seed seed;
  const ed25519::Digest digest(
      [&](ed25519::Digest::Calculator& c) { c.append(seed).append(client_name_); });
  Reply reply = signed_call("get-auth-token", digest, service_private_key_,
                            {{"api-access-token", service_public_key_}, {"digest", digest.text()}},
                            kAuthTokenText);
  if (!reply) return reply;
  const std::string token = reply->get<std::string>();
  // Saved under the key that login reads, so a later login can reuse the token. access_token_
  // stays as it was until the caller sets it.
  user_->set_setting(token, platform::kAccessTokenKey);
  return nlohmann::json(token);
}

Reply ClientContainer::set_user_info_request() {
  return signed_call("set-user-info", token_digest(access_token_), user_->get_private_key(),
                     {{"name", user_->get_user_name()},
                      {"full-name", user_->get_full_name()},
                      {"client-name", client_name_},
                      {"client-version", "1110"}},
                     kUserInfoText);
}

Reply ClientContainer::get_request(const std::string& method, const nlohmann::json& params) {
  std::string signature;
  // Null, {} and [] parameters are sent as {}. The signature is asked for because the links in the
  // reply are completed with the same one.
  Reply reply = signed_call(method, token_digest(access_token_), user_->get_private_key(),
                            is_empty_value(params) ? nlohmann::json::object() : params, kListText,
                            &signature);
  if (!reply) return reply;
  const std::string suffix = "?cuid=" + get_cuid() + "&signature=" + signature;
  nlohmann::json& result = *reply;
  if (result.is_array() || result.is_object()) {
    // Changes the elements inside the reply. Elements that are not objects or have no "url" stay
    // as they are.
    for (auto& element : result) sign_links(element, suffix);
  } else {
    sign_links(result, suffix);
  }
  return reply;
}

}  // namespace vantrell::network::impl
